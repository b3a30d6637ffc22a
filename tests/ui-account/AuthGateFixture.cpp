#include "tests/ui-account/AuthGateFixture.h"

#include "account/UserAuthService.h"
#include "services/AppConfiguration.h"
#include "services/AppDomainKey.h"
#include "services/AppNetworkConfig.h"
#include "services/SharedCredentialStore.h"
#include "tests/support/RunTask.h"
#include "tests/support/StdoutCapture.h"
#include "ui/account/AuthPlainTextField.h"

#include "core/UsageAnalyticsSSID.h"
#include "orv/OrvDomainManager.h"
#include "orv/OrvNetworkManager.h"
#include "orv/OrvTokenRefreshManager.h"

#include <QInputMethodEvent>
#include <QTest>

void AuthGateTest::SetUp()
{
    DevServiceTest::SetUp();
    OrvNetworkManager::reset();
    OrvDomainManager::resetSharedForTesting();
    OrvTokenRefreshManager::resetSharedForTesting();
    UsageAnalyticsSSID::resetForTesting();
    SharedCredentialStore::replace(std::nullopt, std::nullopt);

    analytics = std::make_shared<UsageAnalyticsService>(UsageAnalyticsService::Configuration{QStringLiteral("test-app")},
                                                        reporter, RodaLogger(QStringLiteral("analytics")));
    analytics->configure(std::nullopt);
    AppConfiguration configuration = AppConfiguration::defaults();
    const QString base = url(QString()).toString(QUrl::StripTrailingSlash);
    for (const OrvDomainKey &key : AppDomainKey::all)
        configuration.domains[configuration.environment].insert(key, base);
    {
        StdoutCapture quiet;
        AppNetworkConfig::setupNetwork(analytics, configuration);
    }
    defaults = std::make_unique<UserDefaults>(environment.settingsFilePath());
    manager = std::make_unique<UserAuthManager>(keychain, *defaults, UserAuthService::create(configuration), nullptr,
                                                RodaLogger(QStringLiteral("auth")), analytics, QStringLiteral("device-local"),
                                                QStringLiteral("pellin"));
    makeGate();
}

void AuthGateTest::TearDown()
{
    gate.reset();
    manager.reset();
    SharedCredentialStore::replace(std::nullopt, std::nullopt);
    // What the case left in flight ends here, cancelled, instead of reaching the next case.
    OrvNetworkManager::finishAllSessions();
    OrvTokenRefreshManager::resetSharedForTesting();
    UsageAnalyticsSSID::resetForTesting();
    testsupport::flushPostedEvents();
    DevServiceTest::TearDown();
}

void AuthGateTest::makeGate()
{
    gate.reset();
    gate = std::make_unique<AuthGateView>(*manager, *analytics, opener, QUrl(QStringLiteral("https://docs.example:8443")),
                                          &timers);
    gate->setAnimated(false);
    gate->resize(gate->minimumSize());
    gate->show();
}

void AuthGateTest::typePhone(const QString &text)
{
    QTest::keyClicks(gate->phoneField(), text);
}

void AuthGateTest::typeCode(const QString &text)
{
    QTest::keyClicks(gate->codeField(), text);
}

void AuthGateTest::commitText(QWidget *field, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}

QList<RecordingAnalyticsReporter::Event> AuthGateTest::events(const QString &name) const
{
    QList<RecordingAnalyticsReporter::Event> matching;
    for (const auto &event : reporter.events()) {
        if (event.name == name)
            matching.append(event);
    }
    return matching;
}

void AuthGateTest::waitForSignInToEnd()
{
    ASSERT_TRUE(testsupport::waitFor([this] {
        const UserAuthState &state = manager->state();
        return state.isAuthenticated() || (state.isUnauthenticated() && state.message);
    }));
}

void AuthGateTest::waitForCodeRequestToEnd()
{
    ASSERT_TRUE(testsupport::waitFor([this] { return !gate->isSendingCode(); }));
}
