#pragma once

#include "personas/BuiltinPersonaHiddenResponse.h"
#include "personas/Persona.h"
#include "personas/PersonaCreatePayload.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <optional>

// The persona endpoints of the service, one operation per request. Every error is the request
// layer's, unchanged. Call and await on the main thread.
class PersonaRequestServicing
{
public:
    virtual ~PersonaRequestServicing() = default;

    // The built-in personas followed by the custom ones, each list in the service's order.
    virtual QCoro::Task<QList<Persona>> fetchPersonas() = 0;
    virtual QCoro::Task<Persona> createPersona(PersonaCreatePayload payload) = 0;
    // The custom persona of `personaIndex`, replaced by the payload; the service's updated record.
    virtual QCoro::Task<Persona> updatePersona(qint64 personaIndex, PersonaCreatePayload payload) = 0;
    // Deletes the custom persona of `personaIndex`.
    virtual QCoro::Task<void> deletePersona(qint64 personaIndex) = 0;
    // Hides built-in personas for the user, by key and by id; the lists go out as given.
    virtual QCoro::Task<BuiltinPersonaHiddenResponse> hideBuiltinPersonas(std::optional<QStringList> builtinKeys,
                                                                          std::optional<QList<qint64>> builtinIDs) = 0;
};
