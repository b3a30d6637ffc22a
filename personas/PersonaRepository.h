#pragma once

#include "personas/Persona.h"

#include "core/PersonaConfig.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The user's personas on the service, as the persona coordinator reaches them. Every operation
// needs a signed-in user (PersonaDomainError Unauthorized otherwise, before anything is sent) and
// throws the service's refusal of sensitive content as PersonaDomainError ValidationFailed with
// the service's message. Main thread.
class PersonaRepository
{
public:
    virtual ~PersonaRepository() = default;

    // The service's built-in personas, then its custom ones.
    virtual QCoro::Task<QList<Persona>> fetchPersonas() = 0;
    virtual QCoro::Task<Persona> createPersona(QString name, QString symbolName, QString styleInstruction,
                                               qint64 personaIndex) = 0;
    virtual QCoro::Task<Persona> updatePersona(PersonaConfig persona, QString name, QString symbolName,
                                               QString styleInstruction) = 0;
    // A custom persona is deleted by its index; a built-in one is hidden for this user.
    virtual QCoro::Task<void> deletePersona(PersonaConfig persona) = 0;
};
