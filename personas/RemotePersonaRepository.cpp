#include "personas/RemotePersonaRepository.h"

#include "personas/PersonaDomainError.h"
#include "personas/SensitiveContent.h"

#include "core/Localization.h"

namespace {

const QString customPersonaType = QStringLiteral("custom");

PersonaCreatePayload customPayload(QString name, QString symbolName, QString styleInstruction, QString remark,
                                   qint64 personaIndex)
{
    return {std::move(name),   std::move(symbolName), std::move(styleInstruction),
            std::move(remark), customPersonaType,     personaIndex};
}

// The service's refusal of sensitive content becomes a validation error with its message; any
// other error goes on unchanged.
[[noreturn]] void rethrowForUser(const std::exception_ptr &error)
{
    if (const std::optional<QString> message = sensitiveContentMessage(error))
        throw PersonaDomainError::validationFailed(*message);
    std::rethrow_exception(error);
}

PersonaDomainError validationFailed(const char *key)
{
    return PersonaDomainError::validationFailed(localizedString(QLatin1String(key)));
}

// The built-in key under which the service knows the persona: its stored key when not blank,
// else its id without surrounding white space.
QString hiddenKey(const PersonaConfig &persona)
{
    if (persona.builtinKey && !persona.builtinKey->trimmed().isEmpty())
        return *persona.builtinKey;
    return persona.id.trimmed();
}

// Deleting a built-in persona hides it for the user, by its key and by its index.
QCoro::Task<void> hideBuiltinPersona(std::shared_ptr<PersonaRequestServicing> service, PersonaConfig persona)
{
    const QString key = hiddenKey(persona);
    std::optional<QStringList> keys = key.isEmpty() ? std::nullopt : std::optional(QStringList{key});
    std::optional<QList<qint64>> ids = persona.personaIndex ? std::optional(QList<qint64>{*persona.personaIndex}) : std::nullopt;
    if (!keys && !ids)
        throw validationFailed("persona_builtin_identifier_missing_delete");
    try {
        co_await service->hideBuiltinPersonas(std::move(keys), std::move(ids));
    } catch (...) {
        rethrowForUser(std::current_exception());
    }
}

QCoro::Task<void> deleteCustomPersona(std::shared_ptr<PersonaRequestServicing> service, PersonaConfig persona)
{
    if (!persona.personaIndex)
        throw validationFailed("persona_index_missing_delete");
    try {
        co_await service->deletePersona(*persona.personaIndex);
    } catch (...) {
        rethrowForUser(std::current_exception());
    }
}

} // namespace

RemotePersonaRepository::RemotePersonaRepository(std::shared_ptr<PersonaRequestServicing> requestService,
                                                 std::shared_ptr<UserSessionProviding> authProvider)
    : m_requestService(std::move(requestService))
    , m_authProvider(std::move(authProvider))
{
}

void RemotePersonaRepository::requireSession() const
{
    if (!m_authProvider->currentSession())
        throw PersonaDomainError::unauthorized();
}

QCoro::Task<QList<Persona>> RemotePersonaRepository::fetchPersonas()
{
    requireSession();
    const std::shared_ptr<PersonaRequestServicing> service = m_requestService;
    co_return co_await service->fetchPersonas();
}

QCoro::Task<Persona> RemotePersonaRepository::createPersona(QString name, QString symbolName, QString styleInstruction,
                                                            qint64 personaIndex)
{
    requireSession();
    const std::shared_ptr<PersonaRequestServicing> service = m_requestService;
    PersonaCreatePayload payload = customPayload(std::move(name), std::move(symbolName), std::move(styleInstruction), QString(),
                                                 personaIndex);
    try {
        co_return co_await service->createPersona(std::move(payload));
    } catch (...) {
        rethrowForUser(std::current_exception());
    }
}

QCoro::Task<Persona> RemotePersonaRepository::updatePersona(PersonaConfig persona, QString name, QString symbolName,
                                                            QString styleInstruction)
{
    requireSession();
    if (!persona.personaIndex)
        throw validationFailed("persona_index_missing_update");
    const std::shared_ptr<PersonaRequestServicing> service = m_requestService;
    // The service replaces the remark with what the body carries: send the stored one along.
    PersonaCreatePayload payload = customPayload(std::move(name), std::move(symbolName), std::move(styleInstruction),
                                                 persona.remark.value_or(QString()), *persona.personaIndex);
    try {
        co_return co_await service->updatePersona(*persona.personaIndex, std::move(payload));
    } catch (...) {
        rethrowForUser(std::current_exception());
    }
}

QCoro::Task<void> RemotePersonaRepository::deletePersona(PersonaConfig persona)
{
    requireSession();
    const std::shared_ptr<PersonaRequestServicing> service = m_requestService;
    if (persona.isBuiltinPersona())
        co_await hideBuiltinPersona(service, std::move(persona));
    else
        co_await deleteCustomPersona(service, std::move(persona));
}
