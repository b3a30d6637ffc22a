#pragma once

#include "personas/PersonaCacheStore.h"
#include "personas/PersonaCoordinator.h"
#include "personas/PersonaRepository.h"
#include "tests/personas/PreferenceFixture.h"

#include <QList>
#include <QPromise>

#include <deque>
#include <exception>
#include <memory>

// A persona repository for the cases the dev service cannot produce: answers from a list the test
// sets, failures it scripts, and a hold that keeps every call waiting until the test releases it.
class FakePersonaRepository : public PersonaRepository
{
public:
    QCoro::Task<QList<Persona>> fetchPersonas() override;
    QCoro::Task<Persona> createPersona(QString name, QString symbolName, QString styleInstruction, qint64 personaIndex) override;
    QCoro::Task<Persona> updatePersona(PersonaConfig persona, QString name, QString symbolName,
                                       QString styleInstruction) override;
    QCoro::Task<void> deletePersona(PersonaConfig persona) override;

    // Holds every call from now on until release() (calls then go on in the order they came).
    void hold();
    void release();

    // What fetchPersonas() answers.
    QList<Persona> records;
    // The next fetches fail with these, in order.
    std::deque<std::exception_ptr> fetchFailures;
    QList<qint64> createdIndexes;
    int calls = 0;

private:
    QCoro::Task<void> waitWhileHeld();

    std::shared_ptr<QPromise<void>> m_hold;
};

// The persona coordinator over the fixture's settings store, a persona cache in the fixture's user
// defaults and the test's sessions. It reaches the service through the repository the test
// passes to makeCoordinator() (the set-up passes a FakePersonaRepository).
class PersonaCoordinatorTest : public PreferenceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    void makeCoordinator(std::shared_ptr<PersonaRepository> repository);

    // A custom persona as the service would send it.
    static Persona customRecord(const QString &id, std::optional<qint64> index, const QString &name = QStringLiteral("Mine"));
    // A custom persona as the settings would keep it.
    static PersonaConfig customPersona(const QString &id, std::optional<qint64> index);
    static QStringList ids(const QList<PersonaConfig> &personas);
    QStringList storedIDs() const;

    std::unique_ptr<PersonaCacheStore> cacheStore;
    std::shared_ptr<FakePersonaRepository> fake = std::make_shared<FakePersonaRepository>();
    std::unique_ptr<PersonaCoordinator> coordinator;
};
