#include "personas/UserPreferenceScope.h"

#include "personas/UserPreferenceCoordinator.h"
#include "personas/UserPreferenceService.h"
#include "tests/personas/PersonaCoordinatorFixture.h"

#include "core/UserScopedKey.h"

#include "tools/dev-service/HotwordBook.h"

#include <QJsonDocument>

namespace {

const QString firstUser = QStringLiteral("41");
const QString secondUser = QStringLiteral("42");

} // namespace

// A change of the signed-in user, as the shell reports it after each published sign-in state.
class UserPreferenceScopeTest : public PersonaCoordinatorTest
{
protected:
    void SetUp() override
    {
        PersonaCoordinatorTest::SetUp();
        hotwords = std::make_unique<UserPreferenceCoordinator>(
            std::make_shared<UserPreferenceService>(RodaLogger(QStringLiteral("userprefs.api"))), *settingsStore, sessions,
            RodaLogger(QStringLiteral("userprefs")));
        scope = std::make_unique<UserPreferenceScope>(*settingsStore, *cacheStore, *coordinator, [this] { draft.clear(); });
    }

    void TearDown() override
    {
        scope.reset();
        hotwords.reset();
        PersonaCoordinatorTest::TearDown();
    }

    // Signs the user in with a word and a persona of their own on the service, fetched into the
    // settings and the caches.
    void signInWithPreferences(const QString &userID, const QString &word, const QString &personaName)
    {
        signIn(userID);
        scope->setSignedInUser(userID);
        service().state().hotwords().add(userID, word);
        addOnService(userID, 0, personaName);
        ASSERT_TRUE(testsupport::runTask(hotwords->refreshHotwords()).hasValue());
        testsupport::runTask(coordinator->refreshPersonas());
    }

    QStringList personaNames() const
    {
        QStringList names;
        for (const PersonaConfig &persona : settingsStore->settings().personas)
            names.append(persona.name);
        return names;
    }

    std::unique_ptr<UserPreferenceCoordinator> hotwords;
    std::unique_ptr<UserPreferenceScope> scope;
    QString draft; // the unsaved dictionary text
};

TEST_F(UserPreferenceScopeTest, ANewUserWithoutCachesSeesNothingOfThePreviousOne)
{
    signInWithPreferences(firstUser, QStringLiteral("alpha"), QStringLiteral("First's style"));
    ASSERT_EQ(settingsStore->settings().polisherHotwords, QStringList{QStringLiteral("alpha")});
    ASSERT_TRUE(personaNames().contains(QStringLiteral("First's style")));

    draft = QStringLiteral("half-typed");

    signIn(secondUser);
    scope->setSignedInUser(secondUser);

    EXPECT_TRUE(draft.isEmpty());
    EXPECT_TRUE(settingsStore->settings().polisherHotwords.isEmpty());
    EXPECT_EQ(settingsStore->activeHotwordUserID(), std::nullopt);
    EXPECT_EQ(settingsStore->settings().personas, PersonaConfig::builtinPersonas());
    EXPECT_EQ(settingsStore->settings().activePersonaID, QStringLiteral("default"));
    // The previous user's caches are gone with the change.
    EXPECT_FALSE(defaults->contains(userScopedKey(SettingsStore::hotwordCachePrefix, firstUser)));
    EXPECT_EQ(cacheStore->loadSnapshot(firstUser), std::nullopt);

    // Nor can a save of what the settings now show touch the first user's words.
    ASSERT_TRUE(
        testsupport::runTask(hotwords->saveHotwords({HotwordEntry{std::nullopt, QStringLiteral("beta"), std::nullopt, false}}))
            .hasValue());
    EXPECT_EQ(service().state().hotwords().words(firstUser).size(), 1);
}

TEST_F(UserPreferenceScopeTest, TheSameUserKeepsEverythingAndASignOutClearsIt)
{
    signInWithPreferences(firstUser, QStringLiteral("alpha"), QStringLiteral("First's style"));
    const VozoZovurido shown = settingsStore->settings();

    draft = QStringLiteral("half-typed");

    scope->setSignedInUser(firstUser);
    EXPECT_EQ(settingsStore->settings(), shown);
    EXPECT_TRUE(cacheStore->loadSnapshot(firstUser));
    EXPECT_EQ(draft, QStringLiteral("half-typed"));

    signOut();
    scope->setSignedInUser(std::nullopt);
    EXPECT_TRUE(draft.isEmpty());
    EXPECT_TRUE(settingsStore->settings().polisherHotwords.isEmpty());
    EXPECT_EQ(settingsStore->settings().personas, PersonaConfig::builtinPersonas());
    EXPECT_EQ(cacheStore->loadSnapshot(firstUser), std::nullopt);
    EXPECT_EQ(settingsStore->loadHotwordCache(firstUser), std::nullopt);

    // Another signed-out state (a sign-in attempt that failed, say) drops nothing more.
    draft = QStringLiteral("typed while signed out");
    const VozoZovurido signedOut = settingsStore->settings();
    scope->setSignedInUser(std::nullopt);
    EXPECT_EQ(draft, QStringLiteral("typed while signed out"));
    EXPECT_EQ(settingsStore->settings(), signedOut);

    // Back again, the user's words and personas come from the service, where they are kept.
    signIn(firstUser);
    scope->setSignedInUser(firstUser);
    ASSERT_TRUE(testsupport::runTask(hotwords->refreshHotwords()).hasValue());
    testsupport::runTask(coordinator->refreshPersonas());
    EXPECT_EQ(settingsStore->settings().polisherHotwords, shown.polisherHotwords);
    EXPECT_EQ(settingsStore->settings().personas, shown.personas);
}

TEST_F(UserPreferenceScopeTest, ANewUserWithCachedCopiesSeesThemAtOnce)
{
    HotwordCacheSnapshot words{1, 500, {HotwordEntry{QStringLiteral("7"), QStringLiteral("gamma"), std::nullopt, false}}};
    defaults->setData(userScopedKey(SettingsStore::hotwordCachePrefix, secondUser), QJsonDocument(words.toJson()).toJson());
    PersonaConfig mine = customPersona(QStringLiteral("1001"), 0);
    QList<PersonaConfig> personas = PersonaConfig::builtinPersonas();
    personas.append(mine);
    const PersonaCacheSnapshot cached{personas, mine.id};
    defaults->setData(userScopedKey(PersonaCacheStore::defaultPrefix, secondUser), cached.encoded());
    signInWithPreferences(firstUser, QStringLiteral("alpha"), QStringLiteral("First's style"));

    signIn(secondUser);
    scope->setSignedInUser(secondUser);

    EXPECT_EQ(settingsStore->settings().polisherHotwords, QStringList{QStringLiteral("gamma")});
    EXPECT_EQ(settingsStore->activeHotwordUserID(), secondUser);
    EXPECT_EQ(settingsStore->settings().personas, personas);
    EXPECT_EQ(settingsStore->settings().activePersonaID, mine.id);
    EXPECT_EQ(cacheStore->lastCachedUserID(), secondUser);
}

// A cached empty list would leave the user without any persona: the built-in ones stay.
TEST_F(UserPreferenceScopeTest, ACachedEmptyPersonaListIsNotApplied)
{
    cacheStore->save({}, QStringLiteral("1001"), secondUser);
    cacheStore->save(PersonaConfig::builtinPersonas(), QStringLiteral("default"), firstUser);
    ASSERT_TRUE(cacheStore->loadSnapshot(secondUser));

    signIn(secondUser);
    scope->setSignedInUser(secondUser);

    EXPECT_EQ(settingsStore->settings().personas, PersonaConfig::builtinPersonas());
    EXPECT_TRUE(stored(settingsStore->settings().activePersonaID));
}
