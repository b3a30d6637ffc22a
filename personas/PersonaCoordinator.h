#pragma once

#include "personas/Persona.h"
#include "personas/PersonaConfigMapper.h"
#include "personas/PersonaInputValidator.h"

#include "core/PersonaConfig.h"
#include "core/RodaLogger.h"

#include <orv/OrvResult.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <variant>

class PersonaCacheStore;
class PersonaRepository;
class SettingsStore;
class UserSessionProviding;

// Keeps the signed-in user's personas in step with the service: fetches them, puts them into the
// persona order, stores them with the active persona in the settings store and in the user's
// persona cache, and carries out the editor's create, update and delete, each followed by a fresh
// fetch. The list and the active persona live in the settings store, not here.
//
// Every asynchronous operation notes the signed-in user when it starts and applies nothing once
// another user (or nobody) is signed in, nor once the coordinator is gone: it then ends with
// async::CancelledError. Overlapping calls are not serialised; the later completion wins.
//
// Main thread. The settings store and the cache store are owned by the composition root and
// outlive the coordinator.
class PersonaCoordinator : public QObject
{
    Q_OBJECT

public:
    PersonaCoordinator(std::shared_ptr<PersonaRepository> repository, SettingsStore &settingsStore,
                       std::shared_ptr<UserSessionProviding> authProvider, PersonaCacheStore &cacheStore,
                       PersonaConfigMapper mapper, PersonaInputValidator inputValidator, RodaLogger logger,
                       QObject *parent = nullptr);

    // Fetches the user's personas and stores them. Without a session it only logs. Throws the
    // repository's error (the stored personas then stay as they were), or async::CancelledError.
    // A call given up (the quit ends the calls in flight, cancelled) passes its cancellation on
    // unlogged.
    QCoro::Task<void> refreshPersonas();
    // The built-in catalogue as the list with its first persona active, and no cached personas:
    // the state after sign-out.
    void resetToBuiltinPersonas();
    // Writes the stored personas and active persona to the signed-in user's cache.
    void persistPersonaCache();

    // The result is the persona as the refresh after the change stored it, or the service's record
    // when the refresh failed or did not bring it; a new persona becomes active when the refresh
    // brought it. A change the service made is reported as made even when the refresh after it
    // failed (the stored list then stays as it was). These never throw.
    QCoro::Task<OrvResult<PersonaConfig>> createPersona(QString name, QString symbolName, QString styleInstruction);
    QCoro::Task<OrvResult<PersonaConfig>> updatePersona(PersonaConfig persona, QString name, QString symbolName,
                                                        QString styleInstruction);
    QCoro::Task<OrvResult<std::monostate>> deletePersona(PersonaConfig persona);

    // The index for a new custom persona: one past the largest index of the stored custom
    // personas, of the creates still in flight and of created personas no stored list has shown
    // yet, 0 when there is none; when that would pass the
    // largest integer, the smallest non-negative index not in use.
    qint64 nextCustomPersonaIndex() const;

private:
    class IndexReservation;

    std::optional<QString> signedInUserID() const;
    // Fetches and stores for `userID`; throws async::CancelledError when that user is no longer
    // signed in by the time the answer arrives.
    QCoro::Task<void> refresh(QString userID);
    void applyFetched(const QList<Persona> &records, const QString &userID);
    enum class RefreshOutcome {
        Stored,
        Failed,
        Cancelled,
    };
    // The refresh that follows a change the service has made, for `userID`: Cancelled when the
    // coordinator is gone or another user (or nobody) is signed in, before or after it. It never
    // throws: a failure has been logged by the refresh and does not undo the change.
    static QCoro::Task<RefreshOutcome> refreshAfterChange(QPointer<PersonaCoordinator> self, QString userID);
    // The validator's refusal of the normalised editor input, or null.
    std::exception_ptr inputRefusal(const PersonaInputValidator::Input &input) const;
    // What a create or update gives: the stored persona with the record's id when the refresh
    // stored the list, else the service's record mapped.
    PersonaConfig changedPersona(const Persona &record, RefreshOutcome outcome) const;
    // Whether the coordinator still exists and `userID` is still the signed-in user.
    static bool stillFor(const QPointer<PersonaCoordinator> &self, const std::optional<QString> &userID);
    std::optional<PersonaConfig> storedPersona(const QString &id) const;

    const std::shared_ptr<PersonaRepository> m_repository;
    SettingsStore &m_settingsStore;
    const std::shared_ptr<UserSessionProviding> m_authProvider;
    PersonaCacheStore &m_cacheStore;
    const PersonaConfigMapper m_mapper;
    const PersonaInputValidator m_inputValidator;
    const RodaLogger m_logger;
    // Indexes handed to creates that have not ended yet.
    std::multiset<qint64> m_reservedIndexes;
    // Indexes of personas the service has created that no stored list has shown yet (the refresh
    // after the create failed): taken until the next list from the service is stored.
    std::set<qint64> m_unlistedIndexes;
};
