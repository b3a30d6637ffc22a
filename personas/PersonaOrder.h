#pragma once

#include "core/PersonaConfig.h"

#include <QList>

// The order in which the settings keep and show personas and in which position shortcuts count
// them: built-in personas first, then by ascending persona index, personas without an index last;
// personas that compare equal keep the order in which they came.
namespace PersonaOrder {

// Whether `a` comes before `b`.
bool comesBefore(const PersonaConfig &a, const PersonaConfig &b);
// The personas sorted stably into the order.
QList<PersonaConfig> sorted(QList<PersonaConfig> personas);

} // namespace PersonaOrder
