#include "tests/personas/PersonaCoordinatorFixture.h"

#include <limits>

using namespace std::chrono_literals;

namespace {

constexpr qint64 largest = std::numeric_limits<qint64>::max();

class PersonaCoordinatorIndexTest : public PersonaCoordinatorTest
{
protected:
    void store(const QList<PersonaConfig> &custom)
    {
        settingsStore->updatePersonas(PersonaConfig::builtinPersonas() + custom, std::nullopt);
    }

    // The indexes of the create requests the service has received.
    QList<qint64> createdIndexes()
    {
        QList<qint64> indexes;
        for (const devservice::DevRequest &request : service().receivedRequests(personasPath)) {
            if (request.method == "POST")
                indexes.append(request.jsonBody().value(QStringLiteral("personaIndex")).toInteger());
        }
        return indexes;
    }
};

TEST_F(PersonaCoordinatorIndexTest, NextIndexFollowsTheLargestStoredCustomIndex)
{
    PersonaConfig catalogueID = customPersona(QStringLiteral("translator"), 50);
    PersonaConfig keyed = customPersona(QStringLiteral("k"), 60);
    keyed.builtinKey = QStringLiteral("boss");

    struct Case
    {
        const char *name;
        QList<PersonaConfig> custom;
        qint64 expected;
    };
    const Case cases[] = {
        {"indexes 0 and 3 and one without", {customPersona("a", 0), customPersona("b", 3), customPersona("c", {})}, 4},
        {"no custom persona, whatever the built-in indexes", {}, 0},
        {"custom personas without index only", {customPersona("a", {})}, 0},
        {"built-in by catalogue id or key does not count", {catalogueID, keyed, customPersona("a", 1)}, 2},
        {"gaps are not filled", {customPersona("a", 7)}, 8},
        {"the largest integer: the smallest free index",
         {customPersona("a", largest), customPersona("b", 0), customPersona("c", 1), customPersona("d", 3)},
         2},
        {"the largest integer alone", {customPersona("a", largest), customPersona("b", -4)}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store(c.custom);
        EXPECT_EQ(coordinator->nextCustomPersonaIndex(), c.expected);
    }
}

TEST_F(PersonaCoordinatorIndexTest, OverlappingCreatesAreSentDifferentIndexes)
{
    signIn(QStringLiteral("42"));
    addOnService(QStringLiteral("42"), 0, QStringLiteral("Zero"));
    addOnService(QStringLiteral("42"), largest, QStringLiteral("Top"));
    testsupport::runTask(coordinator->refreshPersonas());
    service().setDelay("POST", personasPath, 200ms);

    QCoro::Task<OrvResult<PersonaConfig>> first = coordinator->createPersona("One", "", "");
    QCoro::Task<OrvResult<PersonaConfig>> second = coordinator->createPersona("Two", "", "");
    EXPECT_EQ(coordinator->nextCustomPersonaIndex(), 3);

    // The service refuses an index in use: both creates succeed only with different ones.
    const OrvResult<PersonaConfig> one = testsupport::runTask(std::move(first));
    const OrvResult<PersonaConfig> two = testsupport::runTask(std::move(second));
    EXPECT_EQ(createdIndexes(), (QList<qint64>{1, 2}));
    ASSERT_TRUE(one.hasValue());
    ASSERT_TRUE(two.hasValue());
    EXPECT_EQ(one.value().personaIndex, 1);
    EXPECT_EQ(two.value().personaIndex, 2);
    EXPECT_EQ(coordinator->nextCustomPersonaIndex(), 3);
}

TEST_F(PersonaCoordinatorIndexTest, AnIndexIsFreeAgainWhenItsCreateEnds)
{
    signIn(QStringLiteral("42"));
    store({customPersona("a", 4)});
    service().scriptNext("POST", personasPath, devservice::DevResponse::businessError(500, QStringLiteral("busy")));

    QCoro::Task<OrvResult<PersonaConfig>> creating = coordinator->createPersona("One", "", "");
    EXPECT_EQ(coordinator->nextCustomPersonaIndex(), 6);

    EXPECT_FALSE(testsupport::runTask(std::move(creating)).hasValue());
    EXPECT_EQ(coordinator->nextCustomPersonaIndex(), 5);
}

// The first persona exists on the service although no list showed it: its index stays taken until
// a list from the service is stored, which then tells which indexes are in use.
TEST_F(PersonaCoordinatorIndexTest, AnIndexStaysTakenWhenTheRefreshAfterItsCreateFails)
{
    signIn(QStringLiteral("42"));
    store({customPersona("a", 4)});
    service().scriptNext("GET", listPath, devservice::DevResponse::businessError(500, QStringLiteral("busy")));

    testsupport::runTask(coordinator->createPersona("One", "", ""));
    ASSERT_TRUE(testsupport::runTask(coordinator->createPersona("Two", "", "")).hasValue());

    EXPECT_EQ(createdIndexes(), (QList<qint64>{5, 6}));
    EXPECT_EQ(coordinator->nextCustomPersonaIndex(), 7);
}

} // namespace
