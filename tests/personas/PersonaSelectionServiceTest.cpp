#include "personas/PersonaSelectionService.h"
#include "tests/personas/PersonaCoordinatorFixture.h"

namespace {

class PersonaSelectionServiceTest : public PersonaCoordinatorTest
{
protected:
    void SetUp() override
    {
        PersonaCoordinatorTest::SetUp();
        signIn(QStringLiteral("42"));
        settingsStore->updatePersonas(PersonaConfig::builtinPersonas() + QList{customPersona("1001", 0)}, QStringLiteral("boss"));
        // A snapshot that only a rewrite of the cache replaces.
        cacheStore->save({}, QStringLiteral("marker"), QStringLiteral("42"));
        selection = std::make_unique<PersonaSelectionService>(*settingsStore, *coordinator);
    }

    std::optional<QString> cachedActiveID() const
    {
        const std::optional<PersonaCacheSnapshot> snapshot = cacheStore->loadSnapshot(QStringLiteral("42"));
        return snapshot ? std::optional(snapshot->activePersonaID) : std::nullopt;
    }

    std::unique_ptr<PersonaSelectionService> selection;
};

TEST_F(PersonaSelectionServiceTest, SelectingAnotherPersonaMakesItActiveAndRewritesTheCache)
{
    const std::optional<PersonaConfig> selected = selection->selectPersona(QStringLiteral("1001"));

    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->id, QStringLiteral("1001"));
    EXPECT_EQ(settingsStore->settings().activePersonaID, QStringLiteral("1001"));
    EXPECT_EQ(cacheStore->loadSnapshot(QStringLiteral("42")),
              (PersonaCacheSnapshot{settingsStore->settings().personas, QStringLiteral("1001")}));
}

TEST_F(PersonaSelectionServiceTest, TheActiveOrAnUnknownIdLeavesTheCacheAlone)
{
    const std::optional<PersonaConfig> active = selection->selectPersona(QStringLiteral("boss"));
    ASSERT_TRUE(active);
    EXPECT_EQ(active->id, QStringLiteral("boss"));

    EXPECT_EQ(selection->selectPersona(QStringLiteral("nobody")), std::nullopt);

    EXPECT_EQ(settingsStore->settings().activePersonaID, QStringLiteral("boss"));
    EXPECT_EQ(cachedActiveID(), QStringLiteral("marker"));
}

TEST_F(PersonaSelectionServiceTest, SelectsByPositionInTheStoredOrder)
{
    const qsizetype length = settingsStore->settings().personas.size();
    for (const qsizetype outside : {qsizetype(-1), length}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(selection->selectPersona(outside), std::nullopt);
        EXPECT_EQ(settingsStore->settings().activePersonaID, QStringLiteral("boss"));
        EXPECT_EQ(cachedActiveID(), QStringLiteral("marker"));
    }

    const std::optional<PersonaConfig> first = selection->selectPersona(qsizetype(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, QStringLiteral("default"));
    EXPECT_EQ(settingsStore->settings().activePersonaID, QStringLiteral("default"));
    EXPECT_EQ(cachedActiveID(), QStringLiteral("default"));

    EXPECT_EQ(selection->selectPersona(length - 1)->id, QStringLiteral("1001"));
}

TEST_F(PersonaSelectionServiceTest, SignedOutSelectionChangesTheActivePersonaButNoCache)
{
    signOut();
    EXPECT_TRUE(selection->selectPersona(QStringLiteral("1001")));

    EXPECT_EQ(settingsStore->settings().activePersonaID, QStringLiteral("1001"));
    EXPECT_EQ(cachedActiveID(), QStringLiteral("marker"));
}

} // namespace
