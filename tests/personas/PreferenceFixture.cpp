#include "tests/personas/PreferenceFixture.h"

#include "personas/UserPreferenceCoordinator.h"
#include "services/SharedCredentialStore.h"

#include "core/LocalizationManager.h"

void PreferenceTest::SetUp()
{
    RequestLayerTest::SetUp();
    LocalizationManager::resetSharedForTesting();
    defaults = std::make_unique<UserDefaults>(environment.settingsFilePath());
    keychain = std::make_unique<KeychainService>(environment.keychain(), QStringLiteral("com.kesto.agent"));
    settingsStore = std::make_unique<SettingsStore>(*defaults, *keychain, &UserPreferenceCoordinator::normalizedHotwordEntries);
}

void PreferenceTest::TearDown()
{
    settingsStore.reset();
    RequestLayerTest::TearDown();
}

void PreferenceTest::signIn(const QString &userID)
{
    session->signIn(service().state(), userID);
    UserAuthSession signedIn;
    signedIn.userID = userID;
    signedIn.accessToken = session->accessToken;
    signedIn.refreshToken = session->refreshToken;
    sessions->session = signedIn;
}

void PreferenceTest::signOut()
{
    sessions->session.reset();
    SharedCredentialStore::replace(std::nullopt, std::nullopt);
}

std::unique_ptr<UserDefaults> PreferenceTest::storedDefaults() const
{
    return std::make_unique<UserDefaults>(environment.settingsFilePath());
}
