#include "personas/PersonaCoordinator.h"

#include "account/UserSessionProviding.h"
#include "personas/PersonaCacheStore.h"
#include "personas/PersonaOrder.h"
#include "personas/PersonaRepository.h"

#include "async/Error.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "orv/OrvNetworkError.h"
#include "services/CancelledCall.h"

#include <QPointer>

#include <algorithm>
#include <limits>

namespace {

// A co_returned exception_ptr would become the task's own error, and a monostate its empty state,
// instead of a result: every result is built explicitly.
using ConfigResult = OrvResult<PersonaConfig>;
using DeleteResult = OrvResult<std::monostate>;

std::exception_ptr cancelled()
{
    return std::make_exception_ptr(async::CancelledError());
}

std::exception_ptr refused(const char *key)
{
    return std::make_exception_ptr(PersonaDomainError::validationFailed(localizedString(QString::fromLatin1(key))));
}

} // namespace

// Holds an index for a create while the create runs, so that an overlapping create is handed
// another one.
class PersonaCoordinator::IndexReservation
{
public:
    IndexReservation(PersonaCoordinator *owner, qint64 index)
        : m_owner(owner)
        , m_index(index)
    {
        owner->m_reservedIndexes.insert(index);
    }
    ~IndexReservation()
    {
        if (m_owner)
            m_owner->m_reservedIndexes.erase(m_owner->m_reservedIndexes.find(m_index));
    }
    IndexReservation(const IndexReservation &) = delete;
    IndexReservation &operator=(const IndexReservation &) = delete;

    qint64 index() const { return m_index; }

private:
    QPointer<PersonaCoordinator> m_owner;
    const qint64 m_index;
};

PersonaCoordinator::PersonaCoordinator(std::shared_ptr<PersonaRepository> repository, SettingsStore &settingsStore,
                                       std::shared_ptr<UserSessionProviding> authProvider, PersonaCacheStore &cacheStore,
                                       PersonaConfigMapper mapper, PersonaInputValidator inputValidator, RodaLogger logger,
                                       QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_settingsStore(settingsStore)
    , m_authProvider(std::move(authProvider))
    , m_cacheStore(cacheStore)
    , m_mapper(mapper)
    , m_inputValidator(inputValidator)
    , m_logger(std::move(logger))
{
}

QCoro::Task<void> PersonaCoordinator::refreshPersonas()
{
    const std::optional<QString> userID = signedInUserID();
    if (!userID) {
        m_logger.info(QStringLiteral("Persona refresh skipped (unauthenticated)."));
        co_return;
    }
    co_await refresh(*userID);
}

QCoro::Task<void> PersonaCoordinator::refresh(QString userID)
{
    QPointer<PersonaCoordinator> self(this);
    const std::shared_ptr<PersonaRepository> repository = m_repository;
    const RodaLogger logger = m_logger;
    QList<Persona> records;
    try {
        records = co_await repository->fetchPersonas();
    } catch (...) {
        // A call given up (the program quits) is no failure: it passes on unlogged.
        if (!isCancelledCall(std::current_exception()))
            logger.error(QStringLiteral("Persona refresh failed: ") + OrvNetworkError::describe(std::current_exception()));
        throw;
    }
    if (!self)
        throw async::CancelledError();
    if (!stillFor(self, userID)) {
        logger.info(QStringLiteral("Persona refresh dropped: the signed-in user changed."));
        throw async::CancelledError();
    }
    applyFetched(records, userID);
}

void PersonaCoordinator::applyFetched(const QList<Persona> &records, const QString &userID)
{
    QList<PersonaConfig> personas;
    for (const Persona &record : records)
        personas.append(m_mapper.map(record));
    personas = PersonaOrder::sorted(std::move(personas));
    // An empty list would leave the active id naming no persona at all.
    if (personas.isEmpty())
        personas.append(PersonaConfig::builtinPersonas().first());
    m_settingsStore.updatePersonas(personas, m_settingsStore.settings().activePersonaID);
    m_cacheStore.save(personas, m_settingsStore.settings().activePersonaID, userID);
    m_unlistedIndexes.clear();
}

QCoro::Task<PersonaCoordinator::RefreshOutcome> PersonaCoordinator::refreshAfterChange(QPointer<PersonaCoordinator> self,
                                                                                       QString userID)
{
    if (!stillFor(self, userID))
        co_return RefreshOutcome::Cancelled;
    try {
        co_await self->refresh(userID);
    } catch (const async::CancelledError &) {
        co_return RefreshOutcome::Cancelled;
    } catch (...) {
        co_return RefreshOutcome::Failed;
    }
    co_return stillFor(self, userID) ? RefreshOutcome::Stored : RefreshOutcome::Cancelled;
}

std::exception_ptr PersonaCoordinator::inputRefusal(const PersonaInputValidator::Input &input) const
{
    if (const std::optional<PersonaDomainError> invalid = m_inputValidator.validate(input.name, input.styleInstruction))
        return std::make_exception_ptr(*invalid);
    return nullptr;
}

PersonaConfig PersonaCoordinator::changedPersona(const Persona &record, RefreshOutcome outcome) const
{
    // Without a fresh list the stored persona still has the old texts: the service's record is the
    // truth then.
    const PersonaConfig mapped = m_mapper.map(record);
    const std::optional<PersonaConfig> stored = outcome == RefreshOutcome::Stored ? storedPersona(mapped.id) : std::nullopt;
    return stored.value_or(mapped);
}

void PersonaCoordinator::resetToBuiltinPersonas()
{
    m_unlistedIndexes.clear();
    m_cacheStore.clear();
    m_settingsStore.update([](VozoZovurido &record) {
        record.personas = PersonaConfig::builtinPersonas();
        record.activePersonaID = PersonaConfig::firstBuiltinPersonaID();
    });
}

void PersonaCoordinator::persistPersonaCache()
{
    const std::optional<QString> userID = signedInUserID();
    if (!userID)
        return;
    const VozoZovurido settings = m_settingsStore.settings();
    m_cacheStore.save(settings.personas, settings.activePersonaID, *userID);
}

QCoro::Task<OrvResult<PersonaConfig>> PersonaCoordinator::createPersona(QString name, QString symbolName,
                                                                        QString styleInstruction)
{
    const PersonaInputValidator::Input input = m_inputValidator.normalize(name, symbolName, styleInstruction);
    if (const std::exception_ptr refusal = inputRefusal(input))
        co_return ConfigResult(refusal);
    const std::optional<QString> userID = signedInUserID();
    if (!userID)
        co_return ConfigResult(std::make_exception_ptr(PersonaDomainError::unauthorized()));

    QPointer<PersonaCoordinator> self(this);
    const IndexReservation reservation(this, nextCustomPersonaIndex());
    const std::shared_ptr<PersonaRepository> repository = m_repository;
    Persona record;
    try {
        record = co_await repository->createPersona(input.name, input.symbolName, input.styleInstruction, reservation.index());
    } catch (...) {
        co_return ConfigResult(std::current_exception());
    }
    // The persona exists on the service now, whether or not the refresh below can show it.
    if (self)
        self->m_unlistedIndexes.insert(reservation.index());
    const RefreshOutcome outcome = co_await refreshAfterChange(self, *userID);
    if (outcome == RefreshOutcome::Cancelled)
        co_return ConfigResult(cancelled());
    const PersonaConfig created = changedPersona(record, outcome);
    if (outcome == RefreshOutcome::Stored && storedPersona(created.id)) {
        m_settingsStore.setActivePersona(created.id);
        persistPersonaCache();
    }
    co_return ConfigResult(created);
}

QCoro::Task<OrvResult<PersonaConfig>> PersonaCoordinator::updatePersona(PersonaConfig persona, QString name, QString symbolName,
                                                                        QString styleInstruction)
{
    if (persona.isBuiltinPersona())
        co_return ConfigResult(refused("persona_builtin_copy_before_edit"));
    const PersonaInputValidator::Input input = m_inputValidator.normalize(name, symbolName, styleInstruction);
    if (const std::exception_ptr refusal = inputRefusal(input))
        co_return ConfigResult(refusal);
    const std::optional<QString> userID = signedInUserID();
    if (!userID)
        co_return ConfigResult(std::make_exception_ptr(PersonaDomainError::unauthorized()));

    QPointer<PersonaCoordinator> self(this);
    const std::shared_ptr<PersonaRepository> repository = m_repository;
    Persona record;
    try {
        record = co_await repository->updatePersona(persona, input.name, input.symbolName, input.styleInstruction);
    } catch (...) {
        co_return ConfigResult(std::current_exception());
    }
    const RefreshOutcome outcome = co_await refreshAfterChange(self, *userID);
    if (outcome == RefreshOutcome::Cancelled)
        co_return ConfigResult(cancelled());
    co_return ConfigResult(changedPersona(record, outcome));
}

QCoro::Task<OrvResult<std::monostate>> PersonaCoordinator::deletePersona(PersonaConfig persona)
{
    if (persona.id == QLatin1String("default"))
        co_return DeleteResult(refused("persona_default_cannot_delete"));
    const std::optional<QString> userID = signedInUserID();
    if (!userID)
        co_return DeleteResult(std::make_exception_ptr(PersonaDomainError::unauthorized()));

    QPointer<PersonaCoordinator> self(this);
    const std::shared_ptr<PersonaRepository> repository = m_repository;
    try {
        co_await repository->deletePersona(persona);
    } catch (...) {
        co_return DeleteResult(std::current_exception());
    }
    if (co_await refreshAfterChange(self, *userID) == RefreshOutcome::Cancelled)
        co_return DeleteResult(cancelled());
    co_return DeleteResult(std::monostate());
}

qint64 PersonaCoordinator::nextCustomPersonaIndex() const
{
    std::set<qint64> used(m_reservedIndexes.cbegin(), m_reservedIndexes.cend());
    used.insert(m_unlistedIndexes.cbegin(), m_unlistedIndexes.cend());
    for (const PersonaConfig &persona : m_settingsStore.settings().personas) {
        if (!persona.isBuiltinPersona() && persona.personaIndex)
            used.insert(*persona.personaIndex);
    }
    if (used.empty())
        return 0;
    if (*used.rbegin() < std::numeric_limits<qint64>::max())
        return *used.rbegin() + 1;
    qint64 candidate = 0;
    for (const qint64 index : used) {
        if (index > candidate)
            break;
        if (index == candidate)
            ++candidate;
    }
    return candidate;
}

std::optional<QString> PersonaCoordinator::signedInUserID() const
{
    const std::optional<UserAuthSession> session = m_authProvider->currentSession();
    return session ? std::optional(session->userID) : std::nullopt;
}

bool PersonaCoordinator::stillFor(const QPointer<PersonaCoordinator> &self, const std::optional<QString> &userID)
{
    return self && self->signedInUserID() == userID;
}

std::optional<PersonaConfig> PersonaCoordinator::storedPersona(const QString &id) const
{
    const QList<PersonaConfig> personas = m_settingsStore.settings().personas;
    const auto found = std::find_if(personas.cbegin(), personas.cend(),
                                    [&](const PersonaConfig &persona) { return persona.id == id; });
    return found == personas.cend() ? std::nullopt : std::optional(*found);
}

#include "moc_PersonaCoordinator.cpp"
