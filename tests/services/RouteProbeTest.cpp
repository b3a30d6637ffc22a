#include "services/RouteProbe.h"
#include "core/RodaLoggingURLProtocol.h"
#include "tests/services/SystemProxy.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/RunTask.h"
#include "tests/support/WaitLimit.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <cmath>

using namespace std::chrono_literals;
using devservice::DevResponse;

TEST(RouteProbeRequestTest, TheHttpProbeAsksTheVersionEndpointUnsigned)
{
    const std::optional<QNetworkRequest> request = RouteProbe::httpRequest(QUrl(QStringLiteral("https://asr.example/agent-asr")),
                                                                           QStringLiteral("App Store"), 1s);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->url().toString(QUrl::FullyEncoded),
              QStringLiteral("https://asr.example/agent-asr/app/version?platform=linux&channel=App%20Store"));
    EXPECT_EQ(request->rawHeader("Accept"), "application/json");
    EXPECT_EQ(request->rawHeader("X-TM"), "mac");
    EXPECT_FALSE(request->hasRawHeader("Authorization"));
    EXPECT_TRUE(request->attribute(RodaLoggingURLProtocol::handledAttribute).toBool())
        << "the HTTP logging leaves the probe alone";
    EXPECT_FALSE(RouteProbe::httpRequest(QUrl(), QStringLiteral("x"), 1s));
}

TEST(RouteProbeRequestTest, TheWebSocketProbeUrlReplacesThePath)
{
    struct Case
    {
        const char *base;
        const char *expected; // without the query
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/agent-asr", "ws://127.0.0.1:8080/agent-asr/ws-std"},
        {"https://asr.example/agent-asr", "wss://asr.example/agent-asr/ws-std"},
        {"https://asr.example/some/other/base/", "wss://asr.example/agent-asr/ws-std"},
        {"wss://asr.example", "wss://asr.example/agent-asr/ws-std"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        const std::optional<QNetworkRequest> request = RouteProbe::webSocketRequest(QUrl(QString::fromLatin1(c.base)),
                                                                                    QStringLiteral("Bearer t"));
        ASSERT_TRUE(request);
        EXPECT_EQ(request->url().adjusted(QUrl::RemoveQuery).toString(), QString::fromLatin1(c.expected));
        EXPECT_EQ(QUrlQuery(request->url()).queryItems().first().first, QStringLiteral("lang"));
        EXPECT_EQ(request->rawHeader("Authorization"), "Bearer t");
        EXPECT_EQ(request->rawHeader("Accept-Language"), "zh-CN");
    }
    const QUrl base(QStringLiteral("https://asr.example/agent-asr"));
    const auto sessionOf = [&base] {
        return QUrlQuery(RouteProbe::webSocketRequest(base, QStringLiteral("Bearer t"))->url())
            .queryItemValue(QStringLiteral("session_id"));
    };
    EXPECT_NE(sessionOf(), sessionOf()) << "two probes never share a session id";
}

class RouteProbeTest : public DevServiceTest
{
protected:
    void SetUp() override
    {
        DevServiceTest::SetUp();
        useSystemProxy(environment, std::nullopt);
        configuration.baseURLProvider = [this] { return baseURL; };
        configuration.channelProvider = [] { return QStringLiteral("stable"); };
        configuration.authHeaderProvider = [] { return std::optional<QString>(QStringLiteral("Bearer t")); };
        baseURL = url(QStringLiteral("/agent-asr"));
    }

    TestEnvironment environment;
    NetworkSelector::Configuration configuration;
    QUrl baseURL;
};

TEST_F(RouteProbeTest, AnyTwoHundredCountsAndOtherAnswersKeepTheirLatency)
{
    for (const int status : {204, 404, 500}) {
        SCOPED_TRACE(status);
        service().scriptNext("GET", QStringLiteral("/agent-asr/app/version"), DevResponse::raw({}, "application/json", status));
        const BasicProbe probe = testsupport::runTask(
            RouteProbe::probeHTTP(NetworkMode::direct, configuration, testsupport::waitLimit));
        EXPECT_EQ(probe.success, status == 204);
        EXPECT_TRUE(std::isfinite(probe.latency));
    }
}

TEST_F(RouteProbeTest, ASocketThatNeverAnswersFailsWithinTheBound)
{
    // Accepts connections and never answers: the handshake, and so the pong, never come.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> accepted;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { accepted.append(silent.nextPendingConnection()); });
    baseURL = QUrl(QStringLiteral("http://127.0.0.1:%1/agent-asr").arg(silent.serverPort()));

    QCoro::Task<ProbeResult> probe = RouteProbe::probe(NetworkMode::direct, configuration, 300ms);
    // Waited for apart from the probe: a connection made before the probe gave up is accepted
    // here whenever this loop gets to it.
    EXPECT_TRUE(testsupport::waitFor([&accepted] { return accepted.size() == 2; })) << "both probes reached the server";
    const ProbeResult result = testsupport::runTask(std::move(probe));
    EXPECT_EQ(result.mode, NetworkMode::direct);
    EXPECT_FALSE(result.httpSuccess);
    EXPECT_TRUE(std::isinf(result.httpLatency));
    EXPECT_EQ(result.wssSuccess, false);
    EXPECT_TRUE(std::isinf(result.wssLatency.value_or(0)));
}

TEST_F(RouteProbeTest, SignedOutNoWebSocketProbeRuns)
{
    configuration.authHeaderProvider = [] { return std::optional<QString>(); };
    const ProbeResult result = testsupport::runTask(
        RouteProbe::probe(NetworkMode::direct, configuration, testsupport::waitLimit));
    EXPECT_TRUE(result.httpSuccess);
    EXPECT_EQ(result.wssSuccess, std::nullopt);
    EXPECT_EQ(result.wssLatency, std::nullopt);
    EXPECT_TRUE(service().openWebSockets().isEmpty());
}
