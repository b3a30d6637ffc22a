#include "platform/linux/DesktopSettingsOpener.h"
#include "platform/linux/LinuxPermissionProbe.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(LinuxPermissionProbeTest, AccessibilityFollowsTheXServersExtensions)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    LinuxPermissionProbe probe;
    EXPECT_TRUE(probe.accessibilityTrusted()) << "Xvfb offers XTest and XInput2";
    TestEnvironment environment;
    environment.setVariable("DISPLAY", ":9999");
    EXPECT_FALSE(probe.accessibilityTrusted()) << "no X server, no synthetic input";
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
