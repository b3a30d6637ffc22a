#include "platform/linux/DesktopSettingsOpener.h"
#include "platform/linux/LinuxPermissionProbe.h"
#include "tests/platform/FakeAccessibilityBusLauncher.h"
#include "tests/platform/PrivateDBus.h"
#include "tests/support/TestEnvironment.h"

#include <QDBusConnectionInterface>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

TEST(LinuxPermissionProbeTest, AccessibilityNeedsTheXServersExtensionsAndAnAnsweringAccessibilityBus)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    PrivateDBus session;
    ASSERT_FALSE(session.address().isEmpty()) << "dbus-daemon did not start: " << session.startError().toStdString();
    QDBusConnection launcherConnection = session.connect();
    // The probe waits for the answer without running events: the launcher answers from a thread of
    // its own.
    QThread launcherThread;
    launcherThread.start();
    const auto stopThread = qScopeGuard([&] {
        launcherThread.quit();
        launcherThread.wait();
    });
    FakeAccessibilityBusLauncher launcher;
    launcher.moveToThread(&launcherThread);
    ASSERT_TRUE(launcherConnection.registerObject(QStringLiteral("/org/a11y/bus"), &launcher, QDBusConnection::ExportAllSlots));
    PrivateDBus accessibilityBus;
    ASSERT_FALSE(accessibilityBus.address().isEmpty());

    const struct
    {
        const char *name;
        bool launcherRuns;
        QString address;
        const char *display;
        bool trusted;
    } cases[] = {
        // The launcher takes its name from the second case on.
        {"no launcher on the session bus", false, accessibilityBus.address(), nullptr, false},
        {"the launcher gives no address", true, QString(), nullptr, false},
        {"the accessibility bus is gone", true, QStringLiteral("unix:path=/nonexistent/vendral-a11y-bus"), nullptr, false},
        {"everything answers", true, accessibilityBus.address(), nullptr, true},
        {"no X server", true, accessibilityBus.address(), ":9999", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.launcherRuns && !launcherConnection.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"))) {
            ASSERT_TRUE(launcherConnection.registerService(QStringLiteral("org.a11y.Bus")));
        }
        launcher.address = c.address;
        TestEnvironment environment;
        if (c.display)
            environment.setVariable("DISPLAY", c.display);
        LinuxPermissionProbe probe(session.connect());
        EXPECT_EQ(probe.accessibilityTrusted(), c.trusted);
    }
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
