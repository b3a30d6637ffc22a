#include "services/ConnectivityMonitor.h"
#include "core/NotificationCenter.h"
#include "platform/linux/InterfacePathDerivation.h"
#include "platform/linux/LinuxNetworkPathMonitor.h"
#include "platform/testing/FakeNetworkPathMonitor.h"
#include "tests/support/RunTask.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using InterfacePathDerivation::InterfaceState;
using Status = NetworkPath::Status;
using Type = NetworkPath::InterfaceType;

namespace {

constexpr auto upAndRunning = QNetworkInterface::InterfaceFlags(QNetworkInterface::IsUp | QNetworkInterface::IsRunning);

InterfaceState loopback()
{
    return {QStringLiteral("lo"),
            QNetworkInterface::Loopback,
            upAndRunning | QNetworkInterface::IsLoopBack,
            {QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("::1"))}};
}

InterfaceState interface(const char *name, QNetworkInterface::InterfaceType type, const char *address,
                         QNetworkInterface::InterfaceFlags flags = upAndRunning)
{
    return {QString::fromLatin1(name), type, flags, {QHostAddress(QString::fromLatin1(address))}};
}

// Counts "RodaConnectivityRestored" while it lives.
struct RestoredCounter
{
    RestoredCounter()
    {
        NotificationCenter::defaultCenter().observe(NotificationName::flowConnectivityRestored, &context,
                                                    [this](const QVariantMap &userInfo) {
                                                        ++count;
                                                        EXPECT_TRUE(userInfo.isEmpty());
                                                    });
    }
    QObject context;
    int count = 0;
};

// Waits for the monitor's first status, which the platform monitor announces from the event loop.
[[nodiscard]] bool firstStatusArrived(const ConnectivityMonitor &monitor)
{
    return testsupport::waitFor([&monitor] { return monitor.statusDescription() != QStringLiteral("requires-connection"); });
}

} // namespace

TEST(ConnectivityMonitorTest, NothingIsKnownBeforeTheFirstPath)
{
    auto *fake = new FakeNetworkPathMonitor(NetworkPath{Status::satisfied, {}});
    ConnectivityMonitor monitor{std::unique_ptr<NetworkPathMonitor>(fake)};
    EXPECT_TRUE(fake->isStarted());
    EXPECT_FALSE(monitor.isOnline());
    EXPECT_EQ(monitor.statusDescription(), QStringLiteral("requires-connection"));
    ASSERT_TRUE(firstStatusArrived(monitor));
    EXPECT_TRUE(monitor.isOnline());
    EXPECT_EQ(monitor.statusDescription(), QStringLiteral("online"));
}

TEST(ConnectivityMonitorTest, PostsRestoredOnceForEachReturnOfTheNetwork)
{
    // A value outside the named ones, as a newer platform might report.
    const auto unknown = static_cast<Status>(42);
    struct Case
    {
        const char *name;
        QList<Status> statuses; // the first is where the monitor starts
        int notifications;
        const char *finalDescription;
    };
    const Case cases[] = {
        {"first status online", {Status::satisfied}, 0, "online"},
        {"offline, then online", {Status::unsatisfied, Status::satisfied}, 1, "online"},
        {"online twice", {Status::satisfied, Status::satisfied}, 0, "online"},
        {"through requires-connection", {Status::unsatisfied, Status::requiresConnection, Status::satisfied}, 1, "online"},
        {"away and back twice",
         {Status::satisfied, Status::unsatisfied, Status::satisfied, Status::unsatisfied, Status::satisfied},
         2,
         "online"},
        {"an unknown status is not online", {Status::satisfied, unknown}, 0, "unknown"},
        {"back from an unknown status", {unknown, Status::satisfied}, 1, "online"},
        {"going offline", {Status::satisfied, Status::unsatisfied}, 0, "offline"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RestoredCounter restored;
        auto *fake = new FakeNetworkPathMonitor(NetworkPath{c.statuses.first(), {}});
        ConnectivityMonitor monitor{std::unique_ptr<NetworkPathMonitor>(fake)};
        ASSERT_TRUE(firstStatusArrived(monitor));
        for (qsizetype i = 1; i < c.statuses.size(); ++i)
            fake->setPath(NetworkPath{c.statuses[i], {}});
        // Each return of the network was posted while its path was handled; deliver them all.
        testsupport::flushPostedEvents();
        EXPECT_EQ(restored.count, c.notifications);
        EXPECT_EQ(monitor.statusDescription(), QString::fromLatin1(c.finalDescription));
        EXPECT_EQ(monitor.isOnline(), c.statuses.last() == Status::satisfied);
    }
}

TEST(ConnectivityMonitorTest, InterfacesDecideThePathWhereTheConnectivityServiceIsSilent)
{
    using Reachability = QNetworkInformation::Reachability;
    struct Case
    {
        const char *name;
        QList<InterfaceState> interfaces;
        std::optional<Reachability> reachability;
        Status status;
        QList<NetworkPath::Interface> available;
    };
    const auto eth0 = interface("eth0", QNetworkInterface::Ethernet, "192.0.2.2");
    const Case cases[] = {
        {"a working wired interface and no service",
         {loopback(), eth0},
         std::nullopt,
         Status::satisfied,
         {{QStringLiteral("eth0"), Type::wiredEthernet}}},
        {"the service says unknown",
         {loopback(), eth0},
         Reachability::Unknown,
         Status::satisfied,
         {{QStringLiteral("eth0"), Type::wiredEthernet}}},
        {"an interface the service does not manage",
         {loopback(), eth0},
         Reachability::Disconnected,
         Status::satisfied,
         {{QStringLiteral("eth0"), Type::wiredEthernet}}},
        {"loopback alone", {loopback()}, std::nullopt, Status::unsatisfied, {{QStringLiteral("lo"), Type::loopback}}},
        {"cable out: up but not running",
         {loopback(), interface("eth0", QNetworkInterface::Ethernet, "192.0.2.2", QNetworkInterface::IsUp)},
         std::nullopt,
         Status::unsatisfied,
         {{QStringLiteral("lo"), Type::loopback}}},
        {"only a link-local address",
         {interface("eth0", QNetworkInterface::Ethernet, "fe80::1")},
         std::nullopt,
         Status::unsatisfied,
         {}},
        {"the service sees the network that no interface shows",
         {loopback()},
         Reachability::Online,
         Status::satisfied,
         {{QStringLiteral("lo"), Type::loopback}}},
        {"the service says disconnected and nothing works",
         {loopback()},
         Reachability::Disconnected,
         Status::unsatisfied,
         {{QStringLiteral("lo"), Type::loopback}}},
        {"wifi with a tunnel and a modem",
         {loopback(), interface("wlp2s0", QNetworkInterface::Wifi, "10.1.2.3"),
          interface("tun0", QNetworkInterface::Unknown, "10.8.0.2"), interface("wwan0", QNetworkInterface::Unknown, "10.64.0.9"),
          interface("ifb0", QNetworkInterface::Ethernet, "192.0.2.9", {})},
         std::nullopt,
         Status::satisfied,
         {{QStringLiteral("wlp2s0"), Type::wifi},
          {QStringLiteral("tun0"), Type::other},
          {QStringLiteral("wwan0"), Type::cellular}}},
        {"no interfaces at all", {}, std::nullopt, Status::unsatisfied, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const NetworkPath path = InterfacePathDerivation::derivePath(c.interfaces, c.reachability);
        EXPECT_EQ(path.status, c.status);
        EXPECT_EQ(path.availableInterfaces, c.available);
    }
}

TEST(ConnectivityMonitorTest, TheLinuxMonitorGivesAFirstStatusOnThisMachine)
{
    auto *linuxMonitor = new LinuxNetworkPathMonitor(50ms);
    QSignalSpy announced(linuxMonitor, &NetworkPathMonitor::pathUpdated);
    ConnectivityMonitor monitor{std::unique_ptr<NetworkPathMonitor>(linuxMonitor)};
    ASSERT_TRUE(announced.wait(testsupport::waitLimitMs));
    EXPECT_NE(monitor.statusDescription(), QStringLiteral("requires-connection"));
    const NetworkPath path = announced.first().first().value<NetworkPath>();
    EXPECT_EQ(monitor.isOnline(), path.status == Status::satisfied);
    // A timer of the same interval, started after the monitor's poll timer: by its third tick the
    // monitor has looked at the interfaces again at least twice.
    QTimer samePace;
    samePace.setInterval(50ms);
    QSignalSpy ticks(&samePace, &QTimer::timeout);
    samePace.start();
    ASSERT_TRUE(testsupport::waitFor([&ticks] { return ticks.size() >= 3; }));
    EXPECT_EQ(announced.size(), 1) << "an unchanged path is not announced again";
}
