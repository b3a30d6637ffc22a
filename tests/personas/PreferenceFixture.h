#pragma once

#include "account/UserSessionProviding.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/TestEnvironment.h"

#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"

#include <memory>

// Whoever the test says is signed in.
class TestSessionProvider : public UserSessionProviding
{
public:
    std::optional<UserAuthSession> currentSession() const override { return session; }

    std::optional<UserAuthSession> session;
};

// The world of the persona and hot-word features: the request layer against the dev service in
// process, a settings store over user defaults of the test's own, and the signed-in user as the
// test sets it.
class PreferenceTest : public RequestLayerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The user the persona tests sign in.
    static inline const QString testUserID = QStringLiteral("42");

    // Signs `userID` in at the dev service: the request layer sends that user's token from now on,
    // and the provider hands out a session of the user.
    void signIn(const QString &userID);
    void signOut();

    // What the user-defaults file holds now.
    std::unique_ptr<UserDefaults> storedDefaults() const;

    TestEnvironment environment;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<KeychainService> keychain;
    std::unique_ptr<SettingsStore> settingsStore;
    std::shared_ptr<TestSessionProvider> sessions = std::make_shared<TestSessionProvider>();
};
