#pragma once

#include "personas/Persona.h"

#include "core/PersonaConfig.h"

// Turns the service's persona records into the personas the settings keep: built-in or custom,
// their id and their symbol.
class PersonaConfigMapper
{
public:
    PersonaConfig map(const Persona &persona) const;
};
