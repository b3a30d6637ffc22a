#include "tests/account/AuthManagerFixture.h"

#include "account/UserAuthSessionAuthority.h"
#include "services/AppConfiguration.h"
#include "services/AppDomainKey.h"
#include "services/AppNetworkConfig.h"
#include "services/SharedCredentialStore.h"
#include "tests/support/RunTask.h"
#include "tests/support/StdoutCapture.h"

#include "core/UsageAnalyticsSSID.h"

#include "orv/OrvDomainManager.h"
#include "orv/OrvNetworkManager.h"
#include "orv/OrvTokenRefreshManager.h"

void PrintTo(const UserAuthSession &session, std::ostream *out)
{
    *out << "session(user " << session.userID.toStdString() << ", access " << session.accessToken.toStdString() << ", refresh "
         << session.refreshToken.toStdString() << ", issued " << session.issuedAt.toString(Qt::ISODateWithMs).toStdString()
         << ")";
}

void PrintTo(const UserAuthState &state, std::ostream *out)
{
    *out << state.description().toStdString();
    if (state.session)
        PrintTo(*state.session, out);
}

void AuthManagerTest::SetUp()
{
    DevServiceTest::SetUp();
    OrvNetworkManager::reset();
    OrvDomainManager::resetSharedForTesting();
    OrvTokenRefreshManager::resetSharedForTesting();
    UsageAnalyticsSSID::resetForTesting();
    SharedCredentialStore::replace(std::nullopt, std::nullopt);

    defaults = runDefaults.emplace_back(storedDefaults()).get();
    analytics = std::make_shared<UsageAnalyticsService>(UsageAnalyticsService::Configuration{QStringLiteral("test-app")},
                                                        reporter, RodaLogger(QStringLiteral("analytics")));
    analytics->configure(std::nullopt);

    setUpNetwork();
    userAuthService = UserAuthService::create(configuration());
}

AppConfiguration AuthManagerTest::configuration() const
{
    AppConfiguration configuration = AppConfiguration::defaults();
    const QString base = url(QString()).toString(QUrl::StripTrailingSlash);
    for (const OrvDomainKey &key : AppDomainKey::all)
        configuration.domains[configuration.environment].insert(key, base);
    return configuration;
}

void AuthManagerTest::setUpNetwork()
{
    StdoutCapture quiet;
    AppNetworkConfig::setupNetwork(analytics, configuration());
}

void AuthManagerTest::TearDown()
{
    SessionAuthority::setCurrent({});
    authority.reset();
    SharedCredentialStore::replace(std::nullopt, std::nullopt);
    // What the case left in flight ends here, cancelled, instead of reaching the next case.
    OrvNetworkManager::finishAllSessions();
    OrvTokenRefreshManager::resetSharedForTesting();
    UsageAnalyticsSSID::resetForTesting();
    testsupport::flushPostedEvents();
    DevServiceTest::TearDown();
}

std::unique_ptr<UserAuthManager> AuthManagerTest::startManager()
{
    defaults = runDefaults.emplace_back(storedDefaults()).get();
    auto manager = std::make_unique<UserAuthManager>(keychain, *defaults, userAuthService, fissionService,
                                                     RodaLogger(QStringLiteral("auth")), analytics,
                                                     QStringLiteral("device-local"), QStringLiteral("pellin"));
    manager->setClock([this] { return clockNow; });
    return manager;
}

std::unique_ptr<UserDefaults> AuthManagerTest::storedDefaults() const
{
    return std::make_unique<UserDefaults>(environment.settingsFilePath());
}

UserAuthSession AuthManagerTest::sessionFor(const QString &userID) const
{
    return UserAuthSession{
        .accessToken = QStringLiteral("access-") + userID,
        .refreshToken = QStringLiteral("refresh-") + userID,
        .accessTokenExpiresAt = clockNow.addSecs(UserAuthManager::accessTokenLifetime),
        .refreshTokenExpiresAt = clockNow.addSecs(UserAuthManager::refreshTokenLifetime),
        .userID = userID,
        .deviceID = QStringLiteral("device-of-") + userID,
        .entitlementActive = std::nullopt,
        .entitlementExpiresAt = std::nullopt,
        .activationCompleted = std::nullopt,
        .scopes = {},
        .issuedAt = clockNow,
        .userName = std::nullopt,
        .phoneNumber = std::nullopt,
        .firstLogin = false,
        .asrAccessToken = std::nullopt,
        .asrAccessTokenExpiresAt = std::nullopt,
    };
}

std::unique_ptr<UserAuthManager> AuthManagerTest::signedInManager(const QString &userID,
                                                                  const std::function<void(UserAuthSession &)> &adjust)
{
    const devservice::DevServiceState::Tokens tokens = service().state().signIn(userID);
    devservice::DevUser &user = service().state().users().user(userID);
    user.userName = QStringLiteral("Name of ") + userID;
    user.phoneNumber = QStringLiteral("13900000001");

    UserAuthSession session = sessionFor(userID);
    session.accessToken = tokens.accessToken;
    session.refreshToken = tokens.refreshToken;
    session.userName = user.userName;
    session.phoneNumber = user.phoneNumber;
    session.entitlementActive = true;
    session.entitlementExpiresAt = clockNow.addDays(20);
    if (adjust)
        adjust(session);
    UserAuthManagerProbe::persistSession(*startManager(), session);

    auto manager = startManager();
    authority = std::make_shared<UserAuthSessionAuthority>(*manager);
    SessionAuthority::setCurrent(authority);
    // The fetch after the start finds the activation, which the stored session did not know.
    const qsizetype before = received(FissionService::statusPath);
    EXPECT_TRUE(testsupport::waitFor([&] {
        return received(FissionService::statusPath) > before && manager->currentSession()
            && manager->currentSession()->activationCompleted;
    }));
    return manager;
}

QList<RecordingAnalyticsReporter::Event> AuthManagerTest::events(const QString &name) const
{
    QList<RecordingAnalyticsReporter::Event> matching;
    for (const auto &event : reporter.events()) {
        if (event.name == name)
            matching.append(event);
    }
    return matching;
}

QList<AnalyticsParams> AuthManagerTest::logoutTracking(const QString &subEvent) const
{
    QList<AnalyticsParams> matching;
    for (const auto &event : events(QStringLiteral("logout_event_tracking"))) {
        const auto found = event.params.constFind(QStringLiteral("sub_event"));
        if (found != event.params.cend() && std::get_if<QString>(&*found) && *std::get_if<QString>(&*found) == subEvent)
            matching.append(event.params);
    }
    return matching;
}
