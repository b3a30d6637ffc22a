#pragma once

#include "personas/PersonaRepository.h"
#include "personas/PersonaRequestServicing.h"

#include "account/UserSessionProviding.h"

#include <memory>

// The persona repository over the service's endpoints: checks that a user is signed in, builds the
// request bodies, deletes a custom persona by its index and hides a built-in one, and turns the
// service's refusal of sensitive content into ValidationFailed with the service's message.
class RemotePersonaRepository final : public PersonaRepository
{
public:
    RemotePersonaRepository(std::shared_ptr<PersonaRequestServicing> requestService,
                            std::shared_ptr<UserSessionProviding> authProvider);

    QCoro::Task<QList<Persona>> fetchPersonas() override;
    // A custom persona without remark at `personaIndex`.
    QCoro::Task<Persona> createPersona(QString name, QString symbolName, QString styleInstruction, qint64 personaIndex) override;
    // Replaces the persona's texts at its index, keeping its remark. ValidationFailed
    // ("persona_index_missing_update") for a persona without index.
    QCoro::Task<Persona> updatePersona(PersonaConfig persona, QString name, QString symbolName,
                                       QString styleInstruction) override;
    // A built-in persona is hidden by its key and index (ValidationFailed
    // "persona_builtin_identifier_missing_delete" without either); a custom one deleted by its
    // index (ValidationFailed "persona_index_missing_delete" without).
    QCoro::Task<void> deletePersona(PersonaConfig persona) override;

private:
    // Throws Unauthorized without a signed-in session.
    void requireSession() const;

    std::shared_ptr<PersonaRequestServicing> m_requestService;
    std::shared_ptr<UserSessionProviding> m_authProvider;
};
