#include "services/AppDomainKey.h"
#include "services/AppNetworkConfig.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"
#include "services/NetworkSelector.h"
#include "services/NetworkSessionFactory.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/services/SystemProxy.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/LocalHttpProxy.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/WaitLimit.h"
#include "tools/dev-service/routes/Routes.h"

#include "core/NetworkRoute.h"
#include "core/RodaLoggingURLProtocol.h"

#include "orv/OrvNetworkError.h"

using devservice::DevResponse;

namespace {

// Answered with "Connection: close", so that every call opens a connection of its own and the
// proxy sees each call that passes it.
const QString routedPath = QStringLiteral("/routed");

// A call of the service's API; a failed one is not sent again.
HTTPAPIRequest apiCall(const QString &path, OrvDomainKey domainKey = AppDomainKey::asrApiKey)
{
    return HTTPAPIRequest(std::move(domainKey), path, OrvHTTPMethod::get(), QJsonObject(), std::nullopt, std::nullopt,
                          std::nullopt, OrvRetryConfiguration(0, OrvRetryDelayStrategy::fixed(0), OrvRetryCondition::never()));
}

// A route that keeps what it is told.
class RecordingRoute : public NetworkRoute
{
public:
    struct Failure
    {
        QNetworkReply::NetworkError error;
        QString source;
    };

    void applyCurrentRoute(QNetworkAccessManager &) const override {}
    void reportNetworkFailure(QNetworkReply::NetworkError error, const QString &, const QString &source) override
    {
        failures.append({error, source});
    }

    QList<Failure> failures;
};

} // namespace

// The application's REST calls against the dev service over loopback, with HTTP logging on and
// the system's proxy settings naming a local forwarding proxy: the proxy route passes through
// it, the direct route does not.
class RestSessionRouteTest : public RequestLayerTest
{
protected:
    void SetUp() override
    {
        RequestLayerTest::SetUp();
        RodaHTTPLogger::registerProtocol();
        ASSERT_NE(proxy.listen(), 0);
        useSystemProxy(environment, proxy.url());
        service().addRoute("GET", routedPath, [](const devservice::DevRequest &request) {
            return DevResponse::envelope(QJsonObject{{QStringLiteral("path"), request.path}}).withHeader("Connection", "close");
        });
        devservice::installRoutes(probeTarget);
        ASSERT_NE(probeTarget.listen(), 0);

        NetworkSelector::Configuration configuration;
        configuration.baseURLProvider = [this] { return probeBase; };
        configuration.channelProvider = [] { return QStringLiteral("App Store"); };
        configuration.authHeaderProvider = [] { return std::optional<QString>(); };
        // The route that must win passes a libproxy lookup (and the proxy) to a service on this
        // thread: within the program's second only on an idle machine. The other is refused at once.
        configuration.probeTimeout = testsupport::waitLimit;
        selector.configure(configuration);
    }

    // Builds the library's session again, as the set-up at start-up does.
    void buildSession(const NetworkSessionFactory &sessions, const AppConfiguration &configuration)
    {
        StdoutCapture quiet;
        AppNetworkConfig::setupNetwork(analytics, configuration, sessions);
    }
    void buildSession() { buildSession(selectorSessions, configuration()); }

    // Lets the selector probe both routes where only the one of `mode` reaches the probes' target.
    void choose(NetworkMode mode)
    {
        const QString target = QStringLiteral("127.0.0.1:%1").arg(probeTarget.port());
        if (mode == NetworkMode::direct) {
            probeBase = probeTarget.baseUrl().toString() + QStringLiteral("/agent-asr");
            proxy.redirect(target, unreachable.port());
        } else {
            probeBase = QStringLiteral("http://127.0.0.1:%1/agent-asr").arg(unreachable.port());
            proxy.redirect(QStringLiteral("127.0.0.1:%1").arg(unreachable.port()), probeTarget.port());
        }
        testsupport::runTask(selector.runSelectionIfNeeded(NetworkSelector::Trigger::appFocus, QStringLiteral("test"), true));
        ASSERT_EQ(selector.currentMode(), mode);
    }

    // Makes one API call; whether it passed the proxy.
    bool callPassesTheProxy()
    {
        const QString line = QStringLiteral("GET %1 HTTP/1.1").arg(url(routedPath).toString());
        const qsizetype before = proxy.requestLines().count(line);
        const QJsonObject answer = testsupport::runTask(call(apiCall(routedPath)));
        EXPECT_EQ(answer.value(QStringLiteral("path")).toString(), routedPath);
        return proxy.requestLines().count(line) > before;
    }

    TestEnvironment environment;
    LocalHttpProxy proxy;
    devservice::DevService probeTarget;
    testsupport::ClosedPort unreachable;
    QString probeBase;
    NetworkSelector selector;
    NetworkSessionFactory selectorSessions{&selector, [this] { return selector.currentMode(); }};
};

TEST_F(RestSessionRouteTest, CallsTakeTheRouteChosenWhenTheSessionWasBuilt)
{
    buildSession();
    EXPECT_TRUE(callPassesTheProxy()) << "the selector starts on the proxy route";

    choose(NetworkMode::direct);
    EXPECT_TRUE(callPassesTheProxy()) << "the session in place keeps its route";
    buildSession();
    EXPECT_FALSE(callPassesTheProxy()) << "the next session takes the new one";

    choose(NetworkMode::proxy);
    EXPECT_FALSE(callPassesTheProxy());
    buildSession();
    EXPECT_TRUE(callPassesTheProxy());
}

TEST_F(RestSessionRouteTest, WithoutAFactoryTheSessionFollowsTheProgramsSelector)
{
    ASSERT_EQ(NetworkSelector::shared().currentMode(), NetworkMode::proxy);
    setUpNetwork(configuration());
    EXPECT_TRUE(callPassesTheProxy());
}

TEST_F(RestSessionRouteTest, CallsShowInTheHttpLoggingAndReportTheirFailuresToTheRoute)
{
    RecordingRoute route;
    buildSession(NetworkSessionFactory(&route, [] { return NetworkMode::direct; }), configuration());
    LogCapture log;
    const QString echoURL = url(QStringLiteral("/business/0")).toString();
    testsupport::runTask(call(apiCall(QStringLiteral("/business/0"))));

    // A body that fails to decompress after a 200 is a failed transfer here too.
    const QString corruptURL = url(QStringLiteral("/gzip/corrupt")).toString();
    const auto corrupt = expectError<OrvNetworkError>(call(apiCall(QStringLiteral("/gzip/corrupt"))));
    EXPECT_EQ(corrupt.kind(), OrvNetworkError::Kind::RequestFailed);

    const testsupport::ClosedPort closed;
    const QString closedURL = QStringLiteral("http://127.0.0.1:%1/business/0").arg(closed.port());
    const auto refused = expectError<OrvNetworkError>(call(apiCall(closedURL, OrvDomainKey(QString()))));
    EXPECT_EQ(refused.kind(), OrvNetworkError::Kind::RequestFailed);

    const QStringList lines = log.messages(QStringLiteral("com.kesto.agent.http"));
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("【HTTP】 ▶️ GET ") + echoURL));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("【HTTP】 ◀️ 200 ") + echoURL + QStringLiteral(" bytes=")));
    EXPECT_TRUE(
        lines[3].contains(QStringLiteral("【HTTP】 ◀️ ") + corruptURL + QStringLiteral(" error=Decompression failed")));
    EXPECT_TRUE(lines[5].contains(QStringLiteral("【HTTP】 ◀️ ") + closedURL + QStringLiteral(" error=")));

    // The route judges which failures concern it; it hears of both.
    ASSERT_EQ(route.failures.size(), 2);
    EXPECT_EQ(route.failures[0].source, corruptURL);
    EXPECT_EQ(route.failures[1].error, QNetworkReply::ConnectionRefusedError);
    EXPECT_EQ(route.failures[1].source, closedURL);
}
