#include "core/RodaLoggingURLProtocol.h"
#include "services/NetworkSelector.h"
#include "tests/services/SystemProxy.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/LocalHttpProxy.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"
#include "tests/support/WaitLimit.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

using namespace std::chrono_literals;
using Trigger = NetworkSelector::Trigger;

namespace {

struct SelectionTelemetry
{
    QString name;
    std::optional<QString> message;
    QMap<QString, QString> extra;
};

} // namespace

// The selector against the dev service over loopback: "direct" reaches it straight, "proxy"
// through a forwarding proxy that the system's proxy settings name.
class RouteSelectionTest : public DevServiceTest
{
protected:
    void SetUp() override
    {
        DevServiceTest::SetUp();
        ASSERT_NE(proxy.listen(), 0);
        useSystemProxy(environment, proxy.url());
        baseURL = url(QStringLiteral("/agent-asr"));
        NetworkSelector::Configuration configuration;
        configuration.baseURLProvider = [this] { return baseURL; };
        configuration.channelProvider = [] { return QStringLiteral("App Store"); };
        configuration.authHeaderProvider = [this] { return authorization; };
        configuration.notifyFallback = [this] { ++fallbacks; };
        // No case here waits for a probe to time out: a probe that fails is refused at once. A
        // probe that succeeds passes a libproxy lookup, the proxy and the service on this
        // thread, which a loaded machine may stretch past the program's second.
        configuration.probeTimeout = testsupport::waitLimit;
        configuration.onNetworkFailure = [this](const QString &source) { failureSources.append(source); };
        configuration.onTelemetry = [this](const QString &category, const QString &name, const std::optional<QString> &message,
                                           const std::optional<QMap<QString, QString>> &extra) {
            EXPECT_EQ(category, QStringLiteral("network"));
            telemetry.append({name, message, extra.value_or(QMap<QString, QString>())});
        };
        selector.configure(configuration);
    }

    void select(Trigger trigger = Trigger::appFocus, bool force = true, const char *reason = "test")
    {
        testsupport::runTask(selector.runSelectionIfNeeded(trigger, QString::fromLatin1(reason), force));
    }

    QStringList telemetryNames() const
    {
        QStringList names;
        for (const SelectionTelemetry &event : telemetry)
            names.append(event.name);
        return names;
    }

    int selectionsStarted() const { return int(telemetryNames().count(QStringLiteral("selector.start"))); }

    // A selection started without waiting for it (by a reported failure) has finished.
    [[nodiscard]] bool selectionFinished()
    {
        return testsupport::waitFor([this] { return selector.lastSelectionAt() == now && !selector.isSelecting(); });
    }

    // The recognition service where nothing listens.
    QUrl unreachableBase() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/agent-asr").arg(closedPort.port())); }

    // The proxy is slower, so a fair race goes to direct.
    void makeDirectCurrent()
    {
        proxy.setDelay(300ms);
        select();
        ASSERT_EQ(selector.currentMode(), NetworkMode::direct);
        proxy.setDelay(0ms);
        telemetry.clear();
    }

    TestEnvironment environment;
    LocalHttpProxy proxy;
    QDateTime now = QDateTime(QDate(2026, 1, 31), QTime(8, 15), Qt::UTC);
    NetworkSelector selector{[this] { return now; }};
    QUrl baseURL;
    std::optional<QString> authorization;
    int fallbacks = 0;
    QStringList failureSources;
    QList<SelectionTelemetry> telemetry;
    testsupport::ClosedPort closedPort;
};

TEST_F(RouteSelectionTest, SignedOutTheFasterHttpRouteWins)
{
    proxy.setDelay(300ms);
    LogCapture log;
    select(Trigger::appFocus, false, "app_focus");

    EXPECT_EQ(selector.currentMode(), NetworkMode::direct);
    EXPECT_EQ(telemetryNames(),
              (QStringList{QStringLiteral("selector.start"), QStringLiteral("selector.mode.updated"),
                           QStringLiteral("selector.chosen")}));
    EXPECT_EQ(telemetry[0].extra,
              (QMap<QString, QString>{{QStringLiteral("trigger"), QStringLiteral("appFocus")},
                                      {QStringLiteral("reason"), QStringLiteral("app_focus")}}));
    EXPECT_EQ(telemetry[1].extra,
              (QMap<QString, QString>{{QStringLiteral("mode"), QStringLiteral("direct")},
                                      {QStringLiteral("reason"), QStringLiteral("selection")}}));
    EXPECT_EQ(telemetry[2].message, std::nullopt);
    EXPECT_EQ(telemetry[2].extra.value(QStringLiteral("mode")), QStringLiteral("direct"));
    EXPECT_TRUE(
        telemetry[2].extra.value(QStringLiteral("latency")).contains(QRegularExpression(QStringLiteral(R"(^\d+\.\d{3}$)"))));
    EXPECT_TRUE(log.allText().contains(QStringLiteral("Network selector start trigger=appFocus reason=app_focus")));
    EXPECT_TRUE(log.allText().contains(QStringLiteral("Network selector mode updated=direct reason=selection")));
    EXPECT_EQ(selector.lastSelectionAt(), now);
    EXPECT_FALSE(selector.isSelecting());

    // Both routes were really probed, the proxied one through the proxy; no socket without a
    // signed-in user.
    const QList<devservice::DevRequest> probes = service().receivedRequests(QStringLiteral("/agent-asr/app/version"));
    ASSERT_EQ(probes.size(), 2);
    for (const devservice::DevRequest &request : probes) {
        EXPECT_EQ(request.query.queryItemValue(QStringLiteral("platform")), QStringLiteral("linux"));
        EXPECT_EQ(request.query.queryItemValue(QStringLiteral("channel")), QStringLiteral("App Store"));
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.header("X-TM"), "mac");
        EXPECT_FALSE(request.hasHeader("Authorization"));
    }
    EXPECT_EQ(proxy.requestLines().size(), 1);
    EXPECT_TRUE(proxy.requestLines().value(0).startsWith(QStringLiteral("GET http://127.0.0.1:")));
}

TEST_F(RouteSelectionTest, SwitchesToTheProxyWhenOnlyTheProxyReachesTheService)
{
    makeDirectCurrent();
    // A service that only the proxy can reach, as behind a company's proxy.
    baseURL = unreachableBase();
    proxy.redirect(QStringLiteral("127.0.0.1:%1").arg(closedPort.port()), service().port());
    select(Trigger::requestFailure, false, "network_failure");

    EXPECT_EQ(selector.currentMode(), NetworkMode::proxy);
    ASSERT_EQ(telemetry.size(), 3);
    EXPECT_EQ(telemetry[1].name, QStringLiteral("selector.mode.updated"));
    EXPECT_EQ(telemetry[2].extra.value(QStringLiteral("mode")), QStringLiteral("proxy"));
    EXPECT_TRUE(failureSources.isEmpty()) << "the failed direct probe is not reported";
}

TEST_F(RouteSelectionTest, ASucceededWebSocketProbeOutranksEveryHttpResult)
{
    authorization = QStringLiteral("Bearer access-token");
    QList<QPair<QUrl, QByteArray>> opened;
    service().addWebSocketRoute(QStringLiteral("/agent-asr/ws-std"), [&opened](QWebSocket *socket) {
        opened.append({socket->requestUrl(), socket->request().rawHeader("Authorization")});
    });
    // Through the proxy only plain HTTP passes; the socket needs a tunnel.
    proxy.setTunnelsRefused(true);
    select();

    EXPECT_EQ(selector.currentMode(), NetworkMode::direct);
    const SelectionTelemetry &chosen = telemetry.last();
    EXPECT_EQ(chosen.name, QStringLiteral("selector.chosen"));
    EXPECT_EQ(chosen.message, QStringLiteral("wss_success"));
    EXPECT_EQ(chosen.extra.keys(),
              (QStringList{QStringLiteral("httpLatency"), QStringLiteral("mode"), QStringLiteral("wssLatency")}));
    EXPECT_EQ(chosen.extra.value(QStringLiteral("mode")), QStringLiteral("direct"));
    EXPECT_FALSE(proxy.requestLines().filter(QStringLiteral("CONNECT ")).isEmpty()) << "the proxied socket was tried";

    ASSERT_EQ(opened.size(), 1);
    const QUrlQuery query(opened[0].first);
    EXPECT_EQ(opened[0].first.path(), QStringLiteral("/agent-asr/ws-std"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("lang")), QStringLiteral("zh"));
    const QString sessionID = query.queryItemValue(QStringLiteral("session_id"));
    EXPECT_FALSE(QUuid::fromString(sessionID).isNull());
    EXPECT_EQ(sessionID, sessionID.toLower());
    EXPECT_EQ(opened[0].second, "Bearer access-token");
}

TEST_F(RouteSelectionTest, FallsBackToProxyWhenEveryProbeFails)
{
    makeDirectCurrent();
    authorization = QStringLiteral("Bearer access-token");
    baseURL = unreachableBase();
    LogCapture log;
    select();

    EXPECT_EQ(selector.currentMode(), NetworkMode::proxy);
    EXPECT_EQ(telemetryNames(),
              (QStringList{QStringLiteral("selector.start"), QStringLiteral("selector.mode.updated"),
                           QStringLiteral("selector.fallback")}));
    EXPECT_EQ(telemetry[1].extra.value(QStringLiteral("reason")), QStringLiteral("fallback"));
    EXPECT_EQ(telemetry[2].message, QStringLiteral("probes_failed"));
    EXPECT_EQ(telemetry[2].extra, (QMap<QString, QString>{{QStringLiteral("mode"), QStringLiteral("proxy")}}));
    EXPECT_TRUE(log.allText().contains(QStringLiteral("Network selector fallback to proxy; probes failed")));
    EXPECT_EQ(fallbacks, 0) << "the fallback notification runs later, from the event loop";
    testsupport::flushPostedEvents();
    EXPECT_EQ(fallbacks, 1);

    select();
    EXPECT_EQ(telemetry[4].name, QStringLiteral("selector.mode.stays"));
}

TEST_F(RouteSelectionTest, TheCooldownHoldsBackOnlyUnforcedAppFocus)
{
    select(Trigger::appFocus, false);
    const QDateTime finished = now;
    struct Step
    {
        const char *name;
        qint64 secondsAfter;
        Trigger trigger;
        bool force;
        bool admitted;
    };
    const Step steps[] = {
        {"app focus 299 s after", 299, Trigger::appFocus, false, false},
        {"forced app focus 10 s after", 10, Trigger::appFocus, true, true},
        {"request failure 10 s after", 10, Trigger::requestFailure, false, true},
        {"app focus 300 s after", 300, Trigger::appFocus, false, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Each admitted run restarts the cooldown; measure from the last finish.
        const QDateTime last = selector.lastSelectionAt().value_or(finished);
        now = last.addSecs(step.secondsAfter);
        const int before = selectionsStarted();
        select(step.trigger, step.force);
        EXPECT_EQ(selectionsStarted() - before, step.admitted ? 1 : 0);
        EXPECT_EQ(selector.lastSelectionAt(), step.admitted ? now : last);
    }
}

TEST_F(RouteSelectionTest, ATriggerWhileSelectingIsDroppedNotQueued)
{
    service().setDelay("GET", QStringLiteral("/agent-asr/app/version"), 300ms);
    QCoro::Task<void> first = selector.runSelectionIfNeeded(Trigger::appFocus, QStringLiteral("first"), true);
    ASSERT_TRUE(selector.isSelecting());
    select(Trigger::requestFailure, true, "second");
    testsupport::runTask(std::move(first));
    // A queued trigger would start from the event loop once the first selection ended.
    testsupport::flushPostedEvents();
    EXPECT_EQ(selectionsStarted(), 1);
    EXPECT_FALSE(selector.isSelecting());
}

TEST_F(RouteSelectionTest, OfflineItsOwnProbesNeverStartAnotherSelection)
{
    // Every manager of the program logs and reports; the probes' failures must not come back.
    RodaHTTPLogger::registerProtocol();
    authorization = QStringLiteral("Bearer access-token");
    baseURL = unreachableBase();
    useSystemProxy(environment, std::nullopt);

    selector.reportNetworkFailure(QNetworkReply::ConnectionRefusedError, QStringLiteral("Connection refused"),
                                  QStringLiteral("asr.ws"));
    ASSERT_TRUE(selectionFinished());
    // The probes' failures were reported while they ran; a selection they started would be
    // posted by now.
    testsupport::flushPostedEvents();
    EXPECT_EQ(selectionsStarted(), 1);
    EXPECT_EQ(telemetryNames().count(QStringLiteral("selector.failure")), 1);
    EXPECT_EQ(failureSources, QStringList{QStringLiteral("asr.ws")});
    EXPECT_EQ(telemetry.last().name, QStringLiteral("selector.fallback"));
}

TEST_F(RouteSelectionTest, AReportedRouteFailureStartsOneSelectionWithoutCooldown)
{
    select(Trigger::appFocus, false);
    telemetry.clear();
    now = now.addSecs(10);
    selector.reportNetworkFailure(QNetworkReply::TimeoutError, QStringLiteral("timed out"), QString());
    selector.reportNetworkFailure(QNetworkReply::ContentNotFoundError, QStringLiteral("not found"), QStringLiteral("x"));
    EXPECT_EQ(failureSources, QStringList{QStringLiteral("unknown")});
    ASSERT_TRUE(selectionFinished());
    testsupport::flushPostedEvents();
    ASSERT_FALSE(telemetry.isEmpty());
    EXPECT_EQ(telemetry[0].name, QStringLiteral("selector.failure"));
    EXPECT_EQ(telemetry[0].extra, (QMap<QString, QString>{{QStringLiteral("source"), QStringLiteral("unknown")}}));
    EXPECT_EQ(telemetry[1].extra,
              (QMap<QString, QString>{{QStringLiteral("trigger"), QStringLiteral("requestFailure")},
                                      {QStringLiteral("reason"), QStringLiteral("network_failure")}}));
    EXPECT_EQ(selectionsStarted(), 1);
}

TEST(RouteSelectionWithoutConfigurationTest, NothingHappens)
{
    NetworkSelector selector;
    LogCapture log;
    selector.reportNetworkFailure(QNetworkReply::TimeoutError, QStringLiteral("timed out"), QStringLiteral("asr.ws"));
    testsupport::runTask(selector.runSelectionIfNeeded(Trigger::appFocus, std::nullopt, true));
    // The selection a configured selector starts for a failure is posted: none may come.
    testsupport::flushPostedEvents();
    EXPECT_EQ(selector.lastSelectionAt(), std::nullopt);
    EXPECT_EQ(selector.currentMode(), NetworkMode::proxy);
    EXPECT_FALSE(log.allText().contains(QStringLiteral("Network")));
}
