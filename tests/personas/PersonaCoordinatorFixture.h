#pragma once

#include "personas/PersonaCacheStore.h"
#include "personas/PersonaCoordinator.h"
#include "tests/personas/PreferenceFixture.h"

#include "tools/dev-service/PersonaBook.h"

#include <QList>
#include <QStringList>

#include <memory>

// The persona coordinator as the composition root makes it, against the dev service: the remote
// repository, the fixture's settings store, a persona cache in the fixture's user defaults and the
// test's sessions.
class PersonaCoordinatorTest : public PreferenceTest
{
protected:
    static inline const QString listPath = QStringLiteral("/agent-asr/user/personas/v2");
    static inline const QString personasPath = QStringLiteral("/agent-asr/user/personas");

    void SetUp() override;
    void TearDown() override;

    // A coordinator over the fixture's service, settings, cache and sessions.
    std::unique_ptr<PersonaCoordinator> makeCoordinator();

    devservice::PersonaBook &book() { return service().state().personas(); }
    // Puts a custom persona for the user on the service, as if made elsewhere; its service id.
    qint64 addOnService(const QString &userID, qint64 personaIndex, const QString &name);
    // How many requests reached the persona endpoints.
    qsizetype personaRequests();

    // A custom persona as the settings would keep it.
    static PersonaConfig customPersona(const QString &id, std::optional<qint64> index);
    static QStringList ids(const QList<PersonaConfig> &personas);
    QStringList storedIDs() const;
    std::optional<PersonaConfig> stored(const QString &id) const;

    std::unique_ptr<PersonaCacheStore> cacheStore;
    std::unique_ptr<PersonaCoordinator> coordinator;
};
