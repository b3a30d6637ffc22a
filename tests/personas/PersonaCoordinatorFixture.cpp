#include "tests/personas/PersonaCoordinatorFixture.h"

#include "personas/PersonaHttpRequest.h"
#include "personas/RemotePersonaRepository.h"

#include <algorithm>

void PersonaCoordinatorTest::SetUp()
{
    PreferenceTest::SetUp();
    cacheStore = std::make_unique<PersonaCacheStore>(*defaults);
    coordinator = makeCoordinator();
}

std::unique_ptr<PersonaCoordinator> PersonaCoordinatorTest::makeCoordinator()
{
    auto repository = std::make_shared<RemotePersonaRepository>(std::make_shared<PersonaHttpRequest>(), sessions);
    return std::make_unique<PersonaCoordinator>(std::move(repository), *settingsStore, sessions, *cacheStore,
                                                PersonaConfigMapper(), PersonaInputValidator(),
                                                RodaLogger(QStringLiteral("personas")));
}

void PersonaCoordinatorTest::TearDown()
{
    coordinator.reset();
    cacheStore.reset();
    PreferenceTest::TearDown();
}

qint64 PersonaCoordinatorTest::addOnService(const QString &userID, qint64 personaIndex, const QString &name)
{
    return book().add(userID, personaIndex, {name, QStringLiteral("star"), QStringLiteral("Say it like ") + name, QString()}).id;
}

qsizetype PersonaCoordinatorTest::personaRequests()
{
    const auto &received = service().receivedRequests();
    return std::count_if(received.cbegin(), received.cend(),
                         [](const devservice::DevRequest &request) { return request.path.startsWith(personasPath); });
}

PersonaConfig PersonaCoordinatorTest::customPersona(const QString &id, std::optional<qint64> index)
{
    PersonaConfig persona;
    persona.id = id;
    persona.personaIndex = index;
    persona.name = QStringLiteral("Mine ") + id;
    persona.symbolName = QStringLiteral("star");
    return persona;
}

QStringList PersonaCoordinatorTest::ids(const QList<PersonaConfig> &personas)
{
    QStringList result;
    for (const PersonaConfig &persona : personas)
        result.append(persona.id);
    return result;
}

QStringList PersonaCoordinatorTest::storedIDs() const
{
    return ids(settingsStore->settings().personas);
}

std::optional<PersonaConfig> PersonaCoordinatorTest::stored(const QString &id) const
{
    for (const PersonaConfig &persona : settingsStore->settings().personas) {
        if (persona.id == id)
            return persona;
    }
    return std::nullopt;
}
