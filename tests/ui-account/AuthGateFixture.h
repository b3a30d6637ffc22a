#pragma once

#include "account/UserAuthManager.h"
#include "core/KeychainService.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "platform/testing/RecordingAnalyticsReporter.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/TestEnvironment.h"
#include "ui/account/AuthGateView.h"
#include "ui/widgets/ManualTimerSource.h"

#include <memory>

// The login gate as the program shows it while nobody is signed in: a real sign-in manager over
// an empty in-memory keychain and a new user-defaults file, talking to the dev service on
// loopback; analytics recorded into a reporter, links into a recording opener, and timers that
// the test moves on by hand. The gate is shown at its smallest window size.
class AuthGateTest : public DevServiceTest
{
protected:
    static inline const QString sendCodePath = QStringLiteral("/userapi/v1/send-code");
    static inline const QString loginPath = QStringLiteral("/userapi/v1/palvorin-login");

    void SetUp() override;
    void TearDown() override;

    // A gate made anew over the same manager, as an owner that rebuilds its window's content.
    void makeGate();

    // Types into a field as a user does, key by key.
    void typePhone(const QString &text);
    void typeCode(const QString &text);
    // Commits `text` into a field as an input method does.
    void commitText(QWidget *field, const QString &text);

    // The events recorded so far with this name.
    QList<RecordingAnalyticsReporter::Event> events(const QString &name) const;
    // Waits until the manager has finished a sign-in (signed in, or refused with a message).
    void waitForSignInToEnd();
    // Waits until the code request that the gate sent has been answered and handled.
    void waitForCodeRequestToEnd();

    TestEnvironment environment;
    KeychainService keychain{environment.keychain(), QStringLiteral("com.kesto.agent")};
    std::unique_ptr<UserDefaults> defaults;
    RecordingAnalyticsReporter reporter;
    std::shared_ptr<UsageAnalyticsService> analytics;
    std::unique_ptr<UserAuthManager> manager;
    RecordingUrlOpener opener;
    ManualTimerSource timers;
    std::unique_ptr<AuthGateView> gate;
};
