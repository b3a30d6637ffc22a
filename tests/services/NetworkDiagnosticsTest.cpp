#include "async/Error.h"
#include "async/TaskHandle.h"
#include "platform/testing/FakeNetworkPathMonitor.h"
#include "services/ConnectivityMonitor.h"
#include "services/DiagnosticCommands.h"
#include "services/NetworkDiagnosticsService.h"
#include "services/NetworkSelector.h"
#include "tests/services/SystemProxy.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/LocalHttpProxy.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"
#include "tests/support/WaitLimit.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <signal.h>

using namespace std::chrono_literals;
using devservice::DevResponse;
using Type = NetworkPath::InterfaceType;
using Report = QMap<QString, QString>;

namespace {

// Output captured from this machine's ping and traceroute against 127.0.0.1; the unreachable
// and all-lost runs were made in a network namespace of their own. ping-average-only.txt is
// written by hand: a summary that gives the average alone.
QString fixture(const char *name)
{
    QFile file(QStringLiteral(":/fixtures/%1").arg(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// Bounds no step reaches on any machine: a step that must succeed (the probe of the service on
// this thread, a real ping of about two seconds, a tool that a busy machine is slow to start)
// never races them.
NetworkDiagnosticsService::Bounds generousBounds()
{
    const std::chrono::milliseconds limit = testsupport::waitLimit;
    return {limit, limit, limit, limit, limit};
}

NetworkPath wiredPath()
{
    return {NetworkPath::Status::satisfied, {{QStringLiteral("eth0"), Type::wiredEthernet}}};
}

// A clock that moves on by `step` each time it is read.
NetworkDiagnosticsService::Clock steppingClock(std::chrono::milliseconds step)
{
    auto now = std::make_shared<std::chrono::milliseconds>(0);
    return [now, step] { return *now += step; };
}

// How a collection ended for the code that awaited it.
struct Ending
{
    int count = 0;
    bool cancelled = false;
};

QCoro::Task<Report> watched(QCoro::Task<Report> collection, std::shared_ptr<Ending> ending)
{
    try {
        Report report = co_await std::move(collection);
        ++ending->count;
        co_return report;
    } catch (const async::CancelledError &) {
        ++ending->count;
        ending->cancelled = true;
        throw;
    }
}

} // namespace

TEST(DiagnosticParsersTest, PingAverageIsTheSecondFigureOfTheSummary)
{
    struct Case
    {
        const char *name;
        QString output;
        std::optional<double> average;
    };
    const Case cases[] = {
        {"iputils ping of 127.0.0.1", fixture("ping-loopback.txt"), 0.043},
        {"every packet lost", fixture("ping-all-lost.txt"), std::nullopt},
        {"network unreachable: nothing on standard output", fixture("ping-unreachable.txt"), std::nullopt},
        {"BSD summary", QStringLiteral("round-trip min/avg/max/stddev = 12.5/15.9/20.1/3.2 ms\n"), 15.9},
        {"the average alone", fixture("ping-average-only.txt"), 15.9},
        {"labels in another order", QStringLiteral("rtt avg/min/max = 7.5/1.0/9.0 ms"), 7.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DiagnosticCommands::parsePingAverage(c.output), c.average);
    }
}

TEST(DiagnosticParsersTest, TracerouteLinesBecomeHops)
{
    struct Case
    {
        const char *name;
        QString output;
        QList<TracerouteHop> hops;
    };
    const Case cases[] = {
        {"loopback", fixture("traceroute-loopback.txt"), {{1, QStringLiteral("127.0.0.1"), 0.027}}},
        {"a silent hop",
         fixture("traceroute-silent-hop.txt"),
         {{1, std::nullopt, std::nullopt}, {2, QStringLiteral("127.0.0.1"), 0.095}}},
        {"network unreachable: the header alone", fixture("traceroute-unreachable.txt"), {}},
        {"name and address",
         QStringLiteral("1  192.168.1.1 (192.168.1.1)  2.345 ms"),
         {{1, QStringLiteral("192.168.1.1"), 2.345}}},
        {"address alone", QStringLiteral("3  10.1.1.1  5.1 ms"), {{3, QStringLiteral("10.1.1.1"), 5.1}}},
        {"no space before the unit", QStringLiteral("4  10.2.2.2  7.25ms"), {{4, QStringLiteral("10.2.2.2"), std::nullopt}}},
        {"no hop number", QStringLiteral("traceroute: warning\n  \nhop 5 10.0.0.1\n"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DiagnosticCommands::parseTracerouteOutput(c.output), c.hops);
    }
    const QList<TracerouteHop> silent = DiagnosticCommands::parseTracerouteOutput(fixture("traceroute-silent-hop.txt"));
    EXPECT_EQ(silent[0].rendered(), QStringLiteral("1:*:*"));
    EXPECT_EQ((TracerouteHop{1, QStringLiteral("10.0.0.1"), 3.4}).rendered(), QStringLiteral("1:10.0.0.1:3ms"));
}

TEST(DiagnosticCommandsTest, ACommandIsBoundedAndItsFailuresAreData)
{
    const auto timedOut = testsupport::runTask(
        DiagnosticCommands::runCommand(QStringLiteral("/bin/sleep"), {QStringLiteral("5")}, 200ms));
    EXPECT_EQ(timedOut.output, std::nullopt);
    EXPECT_EQ(timedOut.error, QStringLiteral("Command timed out after 0.2s"));

    // Bounds that only a fault reaches from here on: a start that fails, or a program that runs,
    // is reported whenever a busy machine gets to it.
    const auto missing = testsupport::runTask(
        DiagnosticCommands::runCommand(QStringLiteral("/nonexistent/ping"), {}, testsupport::waitLimit));
    EXPECT_EQ(missing.output, std::nullopt);
    EXPECT_TRUE(missing.error.value_or(QString()).startsWith(QStringLiteral("Could not start /nonexistent/ping: ")));

    // The host is one argument, never shell text.
    const auto echoed = testsupport::runTask(DiagnosticCommands::runCommand(
        QStringLiteral("/bin/echo"), {QStringLiteral("127.0.0.1; touch /tmp/x")}, testsupport::waitLimit));
    EXPECT_EQ(echoed.output, QStringLiteral("127.0.0.1; touch /tmp/x\n"));

    const auto notUtf8 = testsupport::runTask(
        DiagnosticCommands::runCommand(QStringLiteral("/usr/bin/printf"), {QStringLiteral("\\377")}, testsupport::waitLimit));
    EXPECT_EQ(notUtf8.output, std::nullopt);
    EXPECT_EQ(notUtf8.error, QString());
}

TEST(DiagnosticInterfaceTest, TheFirstTypeOfThePathNamesItAndTunnelsMakeItVpn)
{
    struct Case
    {
        const char *name;
        QList<NetworkPath::Interface> interfaces;
        const char *expected;
    };
    const Case cases[] = {
        {"wifi before wired", {{QStringLiteral("eth0"), Type::wiredEthernet}, {QStringLiteral("wlan0"), Type::wifi}}, "wifi"},
        {"wired", {{QStringLiteral("eth0"), Type::wiredEthernet}}, "wired"},
        {"modem", {{QStringLiteral("wwan0"), Type::cellular}}, "cellular"},
        {"loopback alone", {{QStringLiteral("lo"), Type::loopback}}, "loopback"},
        {"a bridge", {{QStringLiteral("br0"), Type::other}}, "other"},
        {"wifi with a tunnel", {{QStringLiteral("wlan0"), Type::wifi}, {QStringLiteral("tun3"), Type::other}}, "vpn"},
        {"wireguard", {{QStringLiteral("eth0"), Type::wiredEthernet}, {QStringLiteral("WG0"), Type::other}}, "vpn"},
        {"nothing", {}, "unknown"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetworkDiagnosticsService::interfaceType(NetworkPath{NetworkPath::Status::satisfied, c.interfaces}),
                  QString::fromLatin1(c.expected));
    }
}

// The whole report against the dev service on loopback: ping and traceroute run for real
// against 127.0.0.1, or scripts that replay captured output stand in for them.
class NetworkDiagnosticsTest : public DevServiceTest
{
protected:
    static constexpr auto probePath = "/agent-asr/app/version";

    void SetUp() override
    {
        DevServiceTest::SetUp();
        useSystemProxy(environment, std::nullopt);
    }

    std::unique_ptr<NetworkDiagnosticsService> makeService(
        NetworkDiagnosticsService::Tools tools, NetworkDiagnosticsService::Clock clock = &NetworkDiagnosticsService::steadyNow,
        NetworkDiagnosticsService::Bounds bounds = generousBounds())
    {
        return std::make_unique<NetworkDiagnosticsService>(
            RodaLogger(QStringLiteral("network.diagnostics")), [this] { return url(QStringLiteral("/agent-asr")); },
            [] { return QStringLiteral("App Store"); }, selector, monitor,
            [path = wiredPath(), announced = pathAnnounced] {
                auto fake = std::make_unique<FakeNetworkPathMonitor>(path);
                fake->setAnnouncesOnStart(announced);
                return fake;
            },
            std::move(tools), std::move(clock), bounds);
    }

    QString pathOf(const QString &name) const { return QDir(environment.root()).filePath(name); }

    // An executable shell script in the test's folder.
    QString script(const QString &name, const QString &body)
    {
        QFile file(pathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\n%1").arg(body).toUtf8());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file.fileName();
    }

    // A program that prints the fixture whatever it is asked.
    QString replaying(const char *fixtureName)
    {
        QFile copy(pathOf(QString::fromLatin1(fixtureName)));
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(fixture(fixtureName).toUtf8());
        return script(copy.fileName() + QStringLiteral(".sh"), QStringLiteral("exec cat '%1'\n").arg(copy.fileName()));
    }

    // A program that leaves `marker` behind when it runs.
    QString leaving(const QString &name, const QString &marker)
    {
        return script(name, QStringLiteral("touch '%1'\n").arg(marker));
    }

    Report collect(const NetworkDiagnosticsService &service) { return testsupport::runTask(service.collectDiagnostics()); }

    // Runs a collection in a handle of its own, as a feedback view would.
    async::TaskHandle<Report> start(const std::unique_ptr<NetworkDiagnosticsService> &service, std::shared_ptr<Ending> ending)
    {
        return async::TaskHandle<Report>(
            [&service, ending](async::CancellationToken token) { return watched(service->collectDiagnostics(token), ending); });
    }

    bool probeReceived(int count) { return service().receivedRequests(QString::fromLatin1(probePath)).size() == count; }

    TestEnvironment environment;
    NetworkSelector selector;
    ConnectivityMonitor monitor{std::make_unique<FakeNetworkPathMonitor>(wiredPath())};
    bool pathAnnounced = true;
};

TEST_F(NetworkDiagnosticsTest, AHealthyLoopbackServiceGivesAFullReport)
{
    const NetworkDiagnosticsService::Tools tools = NetworkDiagnosticsService::Tools::installed();
    if (tools.ping.isEmpty() || tools.traceroute.isEmpty())
        GTEST_SKIP() << "ping and traceroute come with scripts/setup";
    ASSERT_TRUE(testsupport::waitFor([this] { return monitor.isOnline(); })) << "the connectivity monitor's first path";
    LogCapture log;
    const Report report = collect(*makeService(tools));

    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)"))
                    .match(report.value(QStringLiteral("diag_timestamp")))
                    .hasMatch());
    EXPECT_EQ(report.value(QStringLiteral("diag_network_mode")), QStringLiteral("proxy"));
    EXPECT_EQ(report.value(QStringLiteral("diag_network_status")), QStringLiteral("online"));
    EXPECT_EQ(report.value(QStringLiteral("diag_interface_type")), QStringLiteral("wired"));
    EXPECT_EQ(report.value(QStringLiteral("diag_probe_success")), QStringLiteral("true"));
    EXPECT_TRUE(report.contains(QStringLiteral("diag_probe_latency_ms")));
    EXPECT_TRUE(report.contains(QStringLiteral("diag_dns_resolution_ms")));
    EXPECT_EQ(report.value(QStringLiteral("diag_dns_ips")), QStringLiteral("127.0.0.1"));
    // Loopback answers within a millisecond unless the machine is busy; the figures are not
    // what is tested here.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d+$)")).match(report.value(QStringLiteral("diag_ping_latency_ms"))).hasMatch())
        << report.value(QStringLiteral("diag_ping_latency_ms")).toStdString();
    EXPECT_EQ(report.value(QStringLiteral("diag_traceroute_asr_hops")), QStringLiteral("1"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^1:127\.0\.0\.1:\d+ms$)"))
                    .match(report.value(QStringLiteral("diag_traceroute_asr")))
                    .hasMatch())
        << report.value(QStringLiteral("diag_traceroute_asr")).toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("diag_errors"))) << report.value(QStringLiteral("diag_errors")).toStdString();
    for (const QString &key : report.keys())
        EXPECT_TRUE(key.startsWith(QStringLiteral("diag_"))) << key.toStdString();

    const QList<devservice::DevRequest> probes = service().receivedRequests(QString::fromLatin1(probePath));
    ASSERT_EQ(probes.size(), 1);
    EXPECT_EQ(probes[0].query.queryItemValue(QStringLiteral("channel")), QStringLiteral("App Store"));
    EXPECT_EQ(probes[0].header("Accept"), "application/json");
    EXPECT_FALSE(probes[0].hasHeader("X-TM")) << "the diagnostics probe sends only Accept";
    const QStringList lines = log.messages(QStringLiteral("com.kesto.agent.network.diagnostics"));
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("Starting network diagnostics collection")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Network diagnostics collection completed")));
}

TEST_F(NetworkDiagnosticsTest, FailuresOfEachStepBecomeData)
{
    service().scriptNext("GET", QString::fromLatin1(probePath), DevResponse::businessError(503, QStringLiteral("busy"), 503));
    const Report report = collect(
        *makeService({replaying("ping-all-lost.txt"), replaying("traceroute-unreachable.txt")}, steppingClock(1234ms)));

    EXPECT_EQ(report.value(QStringLiteral("diag_probe_success")), QStringLiteral("false"));
    EXPECT_EQ(report.value(QStringLiteral("diag_probe_latency_ms")), QStringLiteral("1234")) << "a 503 is an answer";
    EXPECT_EQ(report.value(QStringLiteral("diag_dns_resolution_ms")), QStringLiteral("1234"));
    EXPECT_FALSE(report.contains(QStringLiteral("diag_ping_latency_ms")));
    EXPECT_FALSE(report.contains(QStringLiteral("diag_traceroute_asr")));
    EXPECT_FALSE(report.contains(QStringLiteral("diag_traceroute_asr_hops")));
    EXPECT_EQ(report.value(QStringLiteral("diag_errors")), QStringLiteral("ping: Could not parse ping output"));
}

TEST_F(NetworkDiagnosticsTest, ResolutionGivesTheIPv4AddressesAndTheTimeItTook)
{
    const auto diagnostics = makeService({}, steppingClock(1234ms));
    const auto resolution = testsupport::runTask(diagnostics->resolveDNS(QStringLiteral("localhost")));
    EXPECT_EQ(resolution.error, std::nullopt);
    EXPECT_TRUE(resolution.addresses.value_or(QStringList()).contains(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(resolution.elapsedMs, 1234) << "the clock is read when the lookup starts and when it ends";
}

TEST_F(NetworkDiagnosticsTest, MissingToolsAreSaidClearlyAndTracerouteOnlyInTheLog)
{
    pathAnnounced = false;
    LogCapture log;
    // The program's second for the path that never comes; the other steps are to succeed.
    NetworkDiagnosticsService::Bounds bounds = generousBounds();
    bounds.interfaceWait = NetworkDiagnosticsService::Bounds::standard().interfaceWait;
    const Report report = collect(
        *makeService({QString(), QStringLiteral("/nonexistent/traceroute")}, &NetworkDiagnosticsService::steadyNow, bounds));

    EXPECT_EQ(report.value(QStringLiteral("diag_errors")), QStringLiteral("ping: ping is not installed"));
    EXPECT_EQ(report.value(QStringLiteral("diag_interface_type")), QStringLiteral("unknown")) << "no path within a second";
    EXPECT_EQ(report.value(QStringLiteral("diag_probe_success")), QStringLiteral("true"));
    EXPECT_TRUE(
        log.allText().contains(QStringLiteral("Traceroute to 127.0.0.1 failed: Could not start /nonexistent/traceroute")));

    const Report withoutTraceroute = collect(
        *makeService({replaying("ping-loopback.txt"), QString()}, &NetworkDiagnosticsService::steadyNow, bounds));
    EXPECT_FALSE(withoutTraceroute.contains(QStringLiteral("diag_errors")));
    EXPECT_TRUE(log.allText().contains(QStringLiteral("Traceroute to 127.0.0.1 failed: traceroute is not installed")));
}

TEST_F(NetworkDiagnosticsTest, AHostThatLooksLikeAnOptionIsNeverHandedToATool)
{
    const QString ran = pathOf(QStringLiteral("ran"));
    const auto diagnostics = makeService(
        {leaving(QStringLiteral("ping.sh"), ran), leaving(QStringLiteral("traceroute.sh"), ran)});
    LogCapture log;
    for (const QString &host : {QStringLiteral("-"), QStringLiteral("-oProxyCommand=x"), QStringLiteral("--help")}) {
        SCOPED_TRACE(host.toStdString());
        const NetworkDiagnosticsService::PingOutcome ping = testsupport::runTask(diagnostics->measurePing(host));
        EXPECT_EQ(ping.latencyMs, std::nullopt);
        EXPECT_EQ(ping.error, QStringLiteral("invalid host '%1'").arg(host));
        EXPECT_TRUE(testsupport::runTask(diagnostics->executeTraceroute(host)).isEmpty());
        EXPECT_TRUE(log.allText().contains(QStringLiteral("Traceroute to %1 failed: invalid host '%1'").arg(host)));
    }
    EXPECT_FALSE(QFile::exists(ran));

    // The same tools run for a host that is one.
    testsupport::runTask(diagnostics->executeTraceroute(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(QFile::exists(ran));
}

TEST_F(NetworkDiagnosticsTest, TheProbeFollowsTheProxyRoute)
{
    LocalHttpProxy proxy;
    ASSERT_NE(proxy.listen(), 0);
    useSystemProxy(environment, proxy.url());
    const auto diagnostics = makeService({QString(), QString()});
    const NetworkDiagnosticsService::ProbeOutcome probe = testsupport::runTask(diagnostics->probeASRServer());
    EXPECT_TRUE(probe.success);
    ASSERT_EQ(proxy.requestLines().size(), 1);
    EXPECT_TRUE(proxy.requestLines()[0].contains(QStringLiteral("/agent-asr/app/version?platform=linux&channel=App%20Store")));
}

TEST_F(NetworkDiagnosticsTest, DestroyingTheServiceEndsACollectionWaitingForTheProbe)
{
    service().setDelay("GET", QString::fromLatin1(probePath), 1500ms);
    const QString pinged = pathOf(QStringLiteral("pinged"));
    auto diagnostics = makeService({leaving(QStringLiteral("ping.sh"), pinged), QString()});
    LogCapture log;
    const auto ending = std::make_shared<Ending>();
    const async::TaskHandle<Report> run = start(diagnostics, ending);
    ASSERT_TRUE(testsupport::waitFor([this] { return probeReceived(1); }));

    diagnostics.reset();
    ASSERT_TRUE(testsupport::waitFor([&ending] { return ending->count > 0; }));
    EXPECT_TRUE(ending->cancelled);

    // The route answers this request after the time it would have answered the probe.
    QNetworkAccessManager manager;
    const std::unique_ptr<QNetworkReply> later(manager.get(QNetworkRequest(url(QString::fromLatin1(probePath)))));
    ASSERT_TRUE(testsupport::waitFor([&later] { return later->isFinished(); }));
    testsupport::flushPostedEvents();
    EXPECT_EQ(ending->count, 1);
    EXPECT_FALSE(QFile::exists(pinged)) << "the collection went on to ping";
    EXPECT_FALSE(log.allText().contains(QStringLiteral("ASR probe failed")));
    EXPECT_FALSE(log.allText().contains(QStringLiteral("Network diagnostics collection completed")));
}

TEST_F(NetworkDiagnosticsTest, DestroyingTheServiceKillsTheToolItRuns)
{
    const QString pidFile = pathOf(QStringLiteral("ping.pid"));
    const QString traced = pathOf(QStringLiteral("traced"));
    auto diagnostics = makeService(
        {script(QStringLiteral("ping.sh"), QStringLiteral("echo $$ > '%1'\nexec sleep 30\n").arg(pidFile)),
         leaving(QStringLiteral("traceroute.sh"), traced)});
    LogCapture log;
    const auto ending = std::make_shared<Ending>();
    const async::TaskHandle<Report> run = start(diagnostics, ending);
    pid_t ping = 0;
    ASSERT_TRUE(testsupport::waitFor([&] {
        QFile file(pidFile);
        ping = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
        return ping > 0;
    }));

    diagnostics.reset();
    ASSERT_TRUE(testsupport::waitFor([&ending] { return ending->count > 0; }));
    EXPECT_TRUE(ending->cancelled);
    // Gone long before the 30 s it asked for.
    ASSERT_TRUE(testsupport::waitFor([ping] { return ::kill(ping, 0) != 0; }));
    testsupport::flushPostedEvents();
    EXPECT_EQ(ending->count, 1);
    EXPECT_FALSE(QFile::exists(traced)) << "the collection went on to traceroute";
    EXPECT_FALSE(log.allText().contains(QStringLiteral("Network diagnostics collection completed")));
}

TEST_F(NetworkDiagnosticsTest, ANewRunInTheSameHandleEndsTheEarlierOne)
{
    // The earlier run's probe is held for minutes; the later run's gets the route's own answer.
    service().scriptNext("GET", QString::fromLatin1(probePath), DevResponse::envelope().withDelay(10min));
    const auto diagnostics = makeService({replaying("ping-loopback.txt"), replaying("traceroute-loopback.txt")});
    LogCapture log;
    const auto earlier = std::make_shared<Ending>();
    async::TaskHandle<Report> run = start(diagnostics, earlier);
    ASSERT_TRUE(testsupport::waitFor([this] { return probeReceived(1); }));

    const auto later = std::make_shared<Ending>();
    run = start(diagnostics, later);
    ASSERT_TRUE(testsupport::waitFor([&earlier] { return earlier->count > 0; }));
    EXPECT_TRUE(earlier->cancelled);

    const Report report = testsupport::runTask(run.result());
    testsupport::flushPostedEvents();
    EXPECT_EQ(earlier->count, 1);
    EXPECT_EQ(later->count, 1);
    EXPECT_FALSE(later->cancelled);
    EXPECT_EQ(report.value(QStringLiteral("diag_probe_success")), QStringLiteral("true"));
    EXPECT_EQ(report.value(QStringLiteral("diag_ping_latency_ms")), QStringLiteral("0"));
    EXPECT_TRUE(probeReceived(2));
    EXPECT_EQ(
        log.messages(QStringLiteral("com.kesto.agent.network.diagnostics")).filter(QStringLiteral("collection completed")).size(),
        1);
}
