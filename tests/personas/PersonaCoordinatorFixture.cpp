#include "tests/personas/PersonaCoordinatorFixture.h"

#include <QCoroFuture>

QCoro::Task<QList<Persona>> FakePersonaRepository::fetchPersonas()
{
    ++calls;
    co_await waitWhileHeld();
    if (!fetchFailures.empty()) {
        const std::exception_ptr failure = fetchFailures.front();
        fetchFailures.pop_front();
        std::rethrow_exception(failure);
    }
    co_return records;
}

QCoro::Task<Persona> FakePersonaRepository::createPersona(QString name, QString symbolName, QString styleInstruction,
                                                          qint64 personaIndex)
{
    ++calls;
    createdIndexes.append(personaIndex);
    co_await waitWhileHeld();
    Persona record;
    record.id = QStringLiteral("created-%1").arg(personaIndex);
    record.personaType = QStringLiteral("custom");
    record.personaIndex = personaIndex;
    record.name = name;
    record.icon = symbolName;
    record.prompt = styleInstruction;
    records.append(record);
    co_return record;
}

QCoro::Task<Persona> FakePersonaRepository::updatePersona(PersonaConfig persona, QString name, QString symbolName,
                                                          QString styleInstruction)
{
    ++calls;
    co_await waitWhileHeld();
    Persona record;
    record.id = persona.id;
    record.personaType = QStringLiteral("custom");
    record.personaIndex = persona.personaIndex;
    record.name = name;
    record.icon = symbolName;
    record.prompt = styleInstruction;
    co_return record;
}

QCoro::Task<void> FakePersonaRepository::deletePersona(PersonaConfig persona)
{
    ++calls;
    co_await waitWhileHeld();
    records.removeIf([&](const Persona &record) { return record.id == persona.id; });
}

void FakePersonaRepository::hold()
{
    m_hold = std::make_shared<QPromise<void>>();
    m_hold->start();
}

void FakePersonaRepository::release()
{
    if (const std::shared_ptr<QPromise<void>> held = std::exchange(m_hold, nullptr))
        held->finish();
}

QCoro::Task<void> FakePersonaRepository::waitWhileHeld()
{
    if (const std::shared_ptr<QPromise<void>> held = m_hold)
        co_await held->future();
}

void PersonaCoordinatorTest::SetUp()
{
    PreferenceTest::SetUp();
    cacheStore = std::make_unique<PersonaCacheStore>(*defaults);
    makeCoordinator(fake);
}

void PersonaCoordinatorTest::TearDown()
{
    fake->release();
    coordinator.reset();
    cacheStore.reset();
    PreferenceTest::TearDown();
}

void PersonaCoordinatorTest::makeCoordinator(std::shared_ptr<PersonaRepository> repository)
{
    coordinator = std::make_unique<PersonaCoordinator>(std::move(repository), *settingsStore, sessions, *cacheStore,
                                                       PersonaConfigMapper(), PersonaInputValidator(),
                                                       RodaLogger(QStringLiteral("personas")));
}

Persona PersonaCoordinatorTest::customRecord(const QString &id, std::optional<qint64> index, const QString &name)
{
    Persona record;
    record.id = id;
    record.personaType = QStringLiteral("custom");
    record.personaIndex = index;
    record.name = name;
    record.icon = QStringLiteral("star");
    record.prompt = QStringLiteral("Say it like ") + name;
    return record;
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
