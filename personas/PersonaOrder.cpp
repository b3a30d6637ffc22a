#include "personas/PersonaOrder.h"

#include <algorithm>
#include <limits>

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
    std::stable_sort(personas.begin(), personas.end(), comesBefore);
    return personas;
}

} // namespace PersonaOrder
