#include "tests/personas/PersonaCoordinatorFixture.h"

#include <limits>

namespace {

constexpr qint64 largest = std::numeric_limits<qint64>::max();

class PersonaCoordinatorIndexTest : public PersonaCoordinatorTest
{
protected:
    void store(const QList<PersonaConfig> &custom)
    {
        settingsStore->updatePersonas(PersonaConfig::builtinPersonas() + custom, std::nullopt);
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

TEST_F(PersonaCoordinatorIndexTest, OverlappingCreatesAreHandedDifferentIndexes)
{
    signIn(QStringLiteral("42"));
    store({customPersona("a", 0), customPersona("top", largest)});
    fake->hold();

    QCoro::Task<OrvResult<PersonaConfig>> first = coordinator->createPersona("One", "", "");
    QCoro::Task<OrvResult<PersonaConfig>> second = coordinator->createPersona("Two", "", "");
    EXPECT_EQ(fake->createdIndexes, (QList<qint64>{1, 2}));
    EXPECT_EQ(coordinator->nextCustomPersonaIndex(), 3);

    fake->release();
    EXPECT_TRUE(testsupport::runTask(std::move(first)).hasValue());
    EXPECT_TRUE(testsupport::runTask(std::move(second)).hasValue());
    // Both ended: what counts now is what the service listed (the fake lists the two new ones, not
    // the stored ones it never had).
    EXPECT_EQ(coordinator->nextCustomPersonaIndex(), 3);
}

TEST_F(PersonaCoordinatorIndexTest, AFailedCreateFreesItsIndex)
{
    signIn(QStringLiteral("42"));
    store({customPersona("a", 4)});
    fake->hold();
    QCoro::Task<OrvResult<PersonaConfig>> creating = coordinator->createPersona("One", "", "");
    EXPECT_EQ(coordinator->nextCustomPersonaIndex(), 6);

    signOut(); // the create ends as cancelled: the user it was made for is gone
    fake->release();
    EXPECT_FALSE(testsupport::runTask(std::move(creating)).hasValue());
    EXPECT_EQ(coordinator->nextCustomPersonaIndex(), 5);
}

} // namespace
