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

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace std::chrono_literals;
using devservice::DevResponse;
using Type = NetworkPath::InterfaceType;

namespace {

// Output captured from this machine's ping and traceroute against 127.0.0.1; the unreachable
// and all-lost runs were made in a network namespace of their own.
QString fixture(const char *name)
{
    QFile file(QStringLiteral(":/fixtures/%1").arg(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

NetworkPath wiredPath()
{
    return {NetworkPath::Status::satisfied, {{QStringLiteral("eth0"), Type::wiredEthernet}}};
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
        {"a silent hop", fixture("traceroute-silent-hop.txt"),
         {{1, std::nullopt, std::nullopt}, {2, QStringLiteral("127.0.0.1"), 0.095}}},
        {"network unreachable: the header alone", fixture("traceroute-unreachable.txt"), {}},
        {"name and address", QStringLiteral("1  192.168.1.1 (192.168.1.1)  2.345 ms"), {{1, QStringLiteral("192.168.1.1"), 2.345}}},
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
    const auto timedOut = testsupport::runTask(DiagnosticCommands::runCommand(QStringLiteral("/bin/sleep"), {QStringLiteral("5")}, 200ms));
    EXPECT_EQ(timedOut.output, std::nullopt);
    EXPECT_EQ(timedOut.error, QStringLiteral("Command timed out after 0.2s"));

    const auto missing = testsupport::runTask(DiagnosticCommands::runCommand(QStringLiteral("/nonexistent/ping"), {}, 1s));
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.output, std::nullopt);
    EXPECT_TRUE(missing.error.value_or(QString()).startsWith(QStringLiteral("Could not start /nonexistent/ping: ")));

    // The host is one argument, never shell text.
    const auto echoed = testsupport::runTask(
        DiagnosticCommands::runCommand(QStringLiteral("/bin/echo"), {QStringLiteral("127.0.0.1; touch /tmp/x")}, 1s));
    EXPECT_EQ(echoed.output, QStringLiteral("127.0.0.1; touch /tmp/x\n"));

    const auto notUtf8 = testsupport::runTask(
        DiagnosticCommands::runCommand(QStringLiteral("/usr/bin/printf"), {QStringLiteral("\\377")}, 1s));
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

TEST(DiagnosticResolutionTest, LocalNamesResolveToTheirIPv4Addresses)
{
    const auto resolution = testsupport::runTask(NetworkDiagnosticsService::resolveDNS(QStringLiteral("localhost")));
    EXPECT_EQ(resolution.error, std::nullopt);
    EXPECT_TRUE(resolution.addresses.value_or(QStringList()).contains(QStringLiteral("127.0.0.1")));
    EXPECT_GE(resolution.elapsedMs, 0);
}

// The whole report against the dev service on loopback: ping and traceroute run for real
// against 127.0.0.1, or tools that replay captured output stand in for them.
class NetworkDiagnosticsTest : public DevServiceTest
{
protected:
    void SetUp() override
    {
        DevServiceTest::SetUp();
        useSystemProxy(environment, std::nullopt);
    }

    NetworkDiagnosticsService makeService(NetworkDiagnosticsService::Tools tools, NetworkPath path = wiredPath(),
                                          bool pathAnnounced = true)
    {
        return NetworkDiagnosticsService(
            RodaLogger(QStringLiteral("network.diagnostics")), [this] { return url(QStringLiteral("/agent-asr")); },
            [] { return QStringLiteral("App Store"); }, selector, monitor,
            [path, pathAnnounced] {
                auto fake = std::make_unique<FakeNetworkPathMonitor>(path);
                fake->setAnnouncesOnStart(pathAnnounced);
                return fake;
            },
            std::move(tools));
    }

    // A program that prints the fixture whatever it is asked.
    QString replaying(const char *fixtureName)
    {
        const QString fixturePath = QDir(environment.root()).filePath(QString::fromLatin1(fixtureName));
        QFile copy(fixturePath);
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(fixture(fixtureName).toUtf8());
        const QString scriptPath = fixturePath + QStringLiteral(".sh");
        QFile script(scriptPath);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nexec cat '%1'\n").arg(fixturePath).toUtf8());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return scriptPath;
    }

    QMap<QString, QString> collect(const NetworkDiagnosticsService &service)
    {
        return testsupport::runTask(service.collectDiagnostics(), 40s);
    }

    TestEnvironment environment;
    NetworkSelector selector;
    ConnectivityMonitor monitor{std::make_unique<FakeNetworkPathMonitor>(wiredPath())};
};

TEST_F(NetworkDiagnosticsTest, AHealthyLoopbackServiceGivesAFullReport)
{
    const NetworkDiagnosticsService::Tools tools = NetworkDiagnosticsService::Tools::installed();
    if (tools.ping.isEmpty() || tools.traceroute.isEmpty())
        GTEST_SKIP() << "ping and traceroute come with scripts/setup";
    testsupport::spinFor(20ms); // the connectivity monitor's first path
    LogCapture log;
    const QMap<QString, QString> report = collect(makeService(tools));

    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)"))
                    .match(report.value(QStringLiteral("diag_timestamp"))).hasMatch());
    EXPECT_EQ(report.value(QStringLiteral("diag_network_mode")), QStringLiteral("proxy"));
    EXPECT_EQ(report.value(QStringLiteral("diag_network_status")), QStringLiteral("online"));
    EXPECT_EQ(report.value(QStringLiteral("diag_interface_type")), QStringLiteral("wired"));
    EXPECT_EQ(report.value(QStringLiteral("diag_probe_success")), QStringLiteral("true"));
    EXPECT_TRUE(report.contains(QStringLiteral("diag_probe_latency_ms")));
    EXPECT_TRUE(report.contains(QStringLiteral("diag_dns_resolution_ms")));
    EXPECT_EQ(report.value(QStringLiteral("diag_dns_ips")), QStringLiteral("127.0.0.1"));
    // Loopback answers within a millisecond unless the machine is busy; the figures are not
    // what is tested here.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+$)")).match(report.value(QStringLiteral("diag_ping_latency_ms"))).hasMatch())
        << report.value(QStringLiteral("diag_ping_latency_ms")).toStdString();
    EXPECT_EQ(report.value(QStringLiteral("diag_traceroute_asr_hops")), QStringLiteral("1"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^1:127\.0\.0\.1:\d+ms$)")).match(report.value(QStringLiteral("diag_traceroute_asr"))).hasMatch())
        << report.value(QStringLiteral("diag_traceroute_asr")).toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("diag_errors"))) << report.value(QStringLiteral("diag_errors")).toStdString();
    for (const QString &key : report.keys())
        EXPECT_TRUE(key.startsWith(QStringLiteral("diag_"))) << key.toStdString();

    const QList<devservice::DevRequest> probes = service().receivedRequests(QStringLiteral("/agent-asr/app/version"));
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
    service().scriptNext("GET", QStringLiteral("/agent-asr/app/version"), DevResponse::businessError(503, QStringLiteral("busy"), 503));
    const QMap<QString, QString> report =
        collect(makeService({replaying("ping-all-lost.txt"), replaying("traceroute-unreachable.txt")}));

    EXPECT_EQ(report.value(QStringLiteral("diag_probe_success")), QStringLiteral("false"));
    EXPECT_TRUE(report.contains(QStringLiteral("diag_probe_latency_ms"))) << "a 503 is an answer";
    EXPECT_FALSE(report.contains(QStringLiteral("diag_ping_latency_ms")));
    EXPECT_FALSE(report.contains(QStringLiteral("diag_traceroute_asr")));
    EXPECT_FALSE(report.contains(QStringLiteral("diag_traceroute_asr_hops")));
    EXPECT_EQ(report.value(QStringLiteral("diag_errors")), QStringLiteral("ping: Could not parse ping output"));
}

TEST_F(NetworkDiagnosticsTest, MissingToolsGiveAClearLine)
{
    LogCapture log;
    const QMap<QString, QString> report =
        collect(makeService({QString(), QStringLiteral("/nonexistent/traceroute")}, wiredPath(), false));

    const QStringList errors = report.value(QStringLiteral("diag_errors")).split(QStringLiteral("; "));
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], QStringLiteral("ping: ping is not installed"));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("traceroute: Could not start /nonexistent/traceroute: ")));
    EXPECT_EQ(report.value(QStringLiteral("diag_interface_type")), QStringLiteral("unknown")) << "no path within a second";
    EXPECT_EQ(report.value(QStringLiteral("diag_probe_success")), QStringLiteral("true"));
    EXPECT_TRUE(log.allText().contains(QStringLiteral("Traceroute to 127.0.0.1 failed: Could not start /nonexistent/traceroute")));
}

TEST_F(NetworkDiagnosticsTest, TheProbeFollowsTheProxyRoute)
{
    LocalHttpProxy proxy;
    ASSERT_NE(proxy.listen(), 0);
    useSystemProxy(environment, proxy.url());
    const NetworkDiagnosticsService diagnostics = makeService({QString(), QString()});
    const NetworkDiagnosticsService::ProbeOutcome probe = testsupport::runTask(diagnostics.probeASRServer());
    EXPECT_TRUE(probe.success);
    ASSERT_EQ(proxy.requestLines().size(), 1);
    EXPECT_TRUE(proxy.requestLines()[0].contains(QStringLiteral("/agent-asr/app/version?platform=macos&channel=App%20Store")));
}
