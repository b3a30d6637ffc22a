#include "tests/services/RequestLayerFixture.h"

#include "services/AppBusinessStatusInterceptor.h"
#include "services/AppDomainKey.h"
#include "services/AppNetworkConfig.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"
#include "services/SharedCredentialStore.h"
#include "tests/support/StdoutCapture.h"

#include "core/UsageAnalyticsSSID.h"

#include "orv/OrvDomainManager.h"
#include "orv/OrvNetworkManager.h"
#include "orv/OrvTokenRefreshManager.h"

#include <QCoroFuture>

QCoro::Task<void> TestSession::refreshSession()
{
    ++refreshes;
    if (const std::shared_ptr<QPromise<void>> hold = refreshHold)
        co_await hold->future();
    HTTPAPIRequest request(AppDomainKey::userApiKey, AppBusinessStatusInterceptor::tokenRefreshPath, OrvHTTPMethod::post(),
                           QJsonObject{{QStringLiteral("refresh_token"), QStringLiteral("Bearer ") + refreshToken},
                                       {QStringLiteral("device_id"), QStringLiteral("test-device")},
                                       {QStringLiteral("source_id"), QStringLiteral("palvorin")}});
    const QJsonObject data = co_await AppNetworkService::sendRequest<QJsonObject>(std::move(request));
    accessToken = data.value(QStringLiteral("accessToken")).toString();
    // The service hands out a new refresh token with each refresh; the old one is used up.
    if (const QString rotated = data.value(QStringLiteral("refreshToken")).toString(); !rotated.isEmpty())
        refreshToken = rotated;
    SharedCredentialStore::replace(QStringLiteral("Bearer ") + accessToken, userID);
}

void TestSession::signOut(const QString &message, std::source_location)
{
    signOutMessages.append(message);
    SharedCredentialStore::replace(std::nullopt, std::nullopt);
}

void TestSession::signIn(devservice::DevServiceState &state, const QString &user)
{
    const devservice::DevServiceState::Tokens tokens = state.signIn(user);
    userID = user;
    accessToken = tokens.accessToken;
    refreshToken = tokens.refreshToken;
    SharedCredentialStore::replace(QStringLiteral("Bearer ") + accessToken, userID);
}

void RequestLayerTest::SetUp()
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
    session = std::make_shared<TestSession>();
    SessionAuthority::setCurrent(session);
    setUpNetwork(configuration());
}

void RequestLayerTest::TearDown()
{
    SessionAuthority::setCurrent({});
    SharedCredentialStore::replace(std::nullopt, std::nullopt);
    // What the case left in flight ends here, cancelled, instead of reaching the next case.
    OrvNetworkManager::finishAllSessions();
    OrvTokenRefreshManager::resetSharedForTesting();
    UsageAnalyticsSSID::resetForTesting();
    // Replies and sessions released by the test are deleted before the service goes.
    testsupport::flushPostedEvents();
    DevServiceTest::TearDown();
}

AppConfiguration RequestLayerTest::configuration() const
{
    AppConfiguration configuration = AppConfiguration::defaults();
    const QString base = url(QString()).toString(QUrl::StripTrailingSlash);
    for (const OrvDomainKey &key : AppDomainKey::all)
        configuration.domains[configuration.environment].insert(key, base);
    configuration.analyticsReportHost = base;
    return configuration;
}

void RequestLayerTest::setUpNetwork(const AppConfiguration &configuration)
{
    StdoutCapture quiet;
    AppNetworkConfig::setupNetwork(analytics, configuration);
}

QList<RecordingAnalyticsReporter::Event> RequestLayerTest::events(const QString &name) const
{
    QList<RecordingAnalyticsReporter::Event> matching;
    for (const auto &event : reporter.events()) {
        if (event.name == name)
            matching.append(event);
    }
    return matching;
}

QCoro::Task<QJsonObject> call(HTTPAPIRequest request)
{
    co_return co_await AppNetworkService::sendRequest<QJsonObject>(std::move(request));
}

QString textParam(const AnalyticsParams &params, const QString &key)
{
    const auto found = params.constFind(key);
    if (found == params.cend())
        return QStringLiteral("<absent>");
    if (const QString *text = std::get_if<QString>(&*found))
        return *text;
    return QStringLiteral("<not text>");
}
