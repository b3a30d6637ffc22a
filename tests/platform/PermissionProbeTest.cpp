#include "platform/linux/DesktopSettingsOpener.h"
#include "platform/linux/LinuxPermissionProbe.h"
#include "tests/platform/FakeAccessibilityBusLauncher.h"
#include "tests/platform/PrivateDBus.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitLimit.h"

#include <QDBusConnectionInterface>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A session bus of its own with at-spi2-core's launcher as the probe asks it, on a thread of its
// own: the probe may wait for an answer without running events.
struct AccessibilityBuses
{
    AccessibilityBuses()
    {
        launcherThread.start();
        launcher.moveToThread(&launcherThread);
    }
    ~AccessibilityBuses()
    {
        launcherThread.quit();
        launcherThread.wait();
    }

    [[nodiscard]] bool started()
    {
        return !session.address().isEmpty() && !accessibilityBus.address().isEmpty()
            && launcherConnection.registerObject(QStringLiteral("/org/a11y/bus"), &launcher, QDBusConnection::ExportAllSlots);
    }
    [[nodiscard]] bool launch()
    {
        return launcherConnection.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"))
            || launcherConnection.registerService(QStringLiteral("org.a11y.Bus"));
    }

    PrivateDBus session;
    PrivateDBus accessibilityBus;
    QDBusConnection launcherConnection = session.connect();
    QThread launcherThread;
    FakeAccessibilityBusLauncher launcher;
};

} // namespace

TEST(LinuxPermissionProbeTest, AccessibilityNeedsTheXServersExtensionsAndAnAnsweringAccessibilityBus)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    AccessibilityBuses buses;
    ASSERT_TRUE(buses.started()) << "dbus-daemon did not start: " << buses.session.startError().toStdString();

    const struct
    {
        const char *name;
        bool launcherRuns;
        QString address;
        const char *display;
        bool trusted;
    } cases[] = {
        // The launcher takes its name from the second case on.
        {"no launcher on the session bus", false, buses.accessibilityBus.address(), nullptr, false},
        {"the launcher gives no address", true, QString(), nullptr, false},
        {"the accessibility bus is gone", true, QStringLiteral("unix:path=/nonexistent/vendral-a11y-bus"), nullptr, false},
        {"everything answers", true, buses.accessibilityBus.address(), nullptr, true},
        {"no X server", true, buses.accessibilityBus.address(), ":9999", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.launcherRuns) {
            ASSERT_TRUE(buses.launch());
        }
        buses.launcher.address = c.address;
        TestEnvironment environment;
        if (c.display)
            environment.setVariable("DISPLAY", c.display);
        LinuxPermissionProbe probe(buses.session.connect());
        EXPECT_EQ(probe.accessibilityTrusted(), c.trusted);
    }
}

// Once answered, the question is answered at once from the last answer while the buses are asked
// again behind it: a launcher that hangs holds nobody up, and what it says later counts.
TEST(LinuxPermissionProbeTest, AfterTheFirstAnswerTheBusesAreAskedAgainInTheBackground)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    AccessibilityBuses buses;
    ASSERT_TRUE(buses.started()) << "dbus-daemon did not start: " << buses.session.startError().toStdString();
    ASSERT_TRUE(buses.launch());
    buses.launcher.address = buses.accessibilityBus.address();
    LinuxPermissionProbe probe(buses.session.connect(), std::chrono::milliseconds(0));
    ASSERT_TRUE(probe.accessibilityTrusted());

    QSemaphore hold;
    buses.launcher.hold = &hold;
    // Waiting for the launcher would end in its time-out, and in "not trusted".
    EXPECT_TRUE(probe.accessibilityTrusted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return buses.launcher.held == 1; }, testsupport::waitLimitMs))
        << "the buses are asked again behind the answer";
    buses.launcher.address.clear();
    // The questions of the wait below are answered at once; the held one once released.
    buses.launcher.hold = nullptr;
    hold.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !probe.accessibilityTrusted(); }, testsupport::waitLimitMs));
}

TEST(DesktopSettingsOpenerTest, KnowsTheSettingsPagesOfCommonDesktops)
{
    using Pane = SystemSettingsOpener::Pane;
    const struct
    {
        const char *desktop;
        Pane pane;
        const char *program;
        const char *argument;
    } cases[] = {
        {"GNOME", Pane::Microphone, "gnome-control-center", "sound"},
        {"ubuntu:GNOME", Pane::Accessibility, "gnome-control-center", "universal-access"},
        {"KDE", Pane::Microphone, "systemsettings", "kcm_pulseaudio"},
        {"KDE", Pane::Accessibility, "systemsettings", "kcm_access"},
        {"XFCE", Pane::Microphone, "", ""},
        {"", Pane::Accessibility, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desktop);
        const DesktopSettingsOpener::Command command = DesktopSettingsOpener::commandFor(QString::fromLatin1(c.desktop), c.pane);
        EXPECT_EQ(command.program, QString::fromLatin1(c.program));
        EXPECT_EQ(command.arguments.value(0), QString::fromLatin1(c.argument));
    }
    TestEnvironment environment;
    environment.setVariable("XDG_CURRENT_DESKTOP", "XFCE");
    EXPECT_FALSE(DesktopSettingsOpener().open(Pane::Microphone)) << "nothing is opened where no page is known";
}
