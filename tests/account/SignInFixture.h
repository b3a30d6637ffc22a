#pragma once

#include "account/UserAuthManager.h"
#include "services/AppConfiguration.h"
#include "services/SessionAuthority.h"
#include "tests/account/AuthManagerFixture.h"

#include "platform/testing/RecordingUrlOpener.h"

#include <QStringList>

#include <memory>

// Stands in for the sign-in manager where the request layer asks for one: remembers every forced
// sign-out, refreshes nothing.
class RecordingSessionAuthority : public SessionAuthority
{
public:
    QCoro::Task<void> refreshSession() override;
    void signOut(const QString &message, std::source_location location) override;

    QStringList signOutMessages;
};

// A sign-in manager as the application builds it, with the user API client and the referral
// client talking to the dev service, a recording URL opener and the OAuth settings of the
// configuration; the request layer's forced sign-outs are recorded.
class SignInTest : public AuthManagerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    AppConfiguration configuration() const;
    std::unique_ptr<UserAuthManager> makeManager(UserDefaults &userDefaults);
    // What the next start of the program restores.
    std::optional<UserAuthSession> storedSession();

    // Signs in with the dev service's test number and code; fails the test otherwise.
    void signInByPhone();
    const UserAuthSession &session() const;
    // The localised text of a message key, as the manager shows it.
    static QString text(const char *key);

    static inline const QString testPhone = QStringLiteral("13812345678");
    static inline const QString testCode = QStringLiteral("012345");
    static inline const QString deviceID = QStringLiteral("test-device-1");

    RecordingUrlOpener urlOpener;
    std::shared_ptr<RecordingSessionAuthority> authority;
    std::unique_ptr<UserAuthManager> manager;
};
