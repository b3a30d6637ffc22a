#include "personas/PersonaOrder.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace PersonaOrder {

bool comesBefore(const PersonaConfig &a, const PersonaConfig &b)
{
    const bool aBuiltin = a.isBuiltinPersona();
    if (aBuiltin != b.isBuiltinPersona())
        return aBuiltin;
    // A persona without an index sorts after every persona with one.
    return a.personaIndex && *a.personaIndex < b.personaIndex.value_or(std::numeric_limits<qint64>::max());
}

QList<PersonaConfig> sorted(QList<PersonaConfig> personas)
{
    // Sorts pointers and then moves each persona once: GCC takes the moves of the in-place merge
    // through its optional strings for reads of uninitialised memory, a warning that fails the
    // build at -O1.
    std::vector<PersonaConfig *> order;
    order.reserve(personas.size());
    for (PersonaConfig &persona : personas)
        order.push_back(&persona);
    std::stable_sort(order.begin(), order.end(),
                     [](const PersonaConfig *a, const PersonaConfig *b) { return comesBefore(*a, *b); });
    QList<PersonaConfig> result;
    result.reserve(personas.size());
    for (PersonaConfig *persona : order)
        result.append(std::move(*persona));
    return result;
}

} // namespace PersonaOrder
