#include "core/PermissionMonitor.h"
#include "platform/testing/FakePermissionProbe.h"
#include "platform/testing/RecordingSettingsOpener.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using Authorization = PermissionProbe::MicrophoneAuthorization;

TEST(PermissionMonitorTest, ReadsBothPermissionsWithoutAnEventAtStart)
{
    FakePermissionProbe probe;
    probe.accessibility = false;
    probe.microphone = Authorization::NotDetermined;
    PermissionMonitor monitor(probe);
    EXPECT_EQ(monitor.states(), (PermissionStates{false, false, false}));
    EXPECT_EQ(monitor.latestMissingEvent(), std::nullopt) << "missing at launch is no event";
    probe.microphone = Authorization::Denied;
    monitor.refresh();
    EXPECT_EQ(monitor.states(), (PermissionStates{false, false, true}));
}

TEST(PermissionMonitorTest, ReportsAPermissionLostWhileRunning)
{
    struct Case
    {
        const char *name;
        bool accessibility;
        Authorization microphone;
        std::optional<SystemPermission> event;
    };
    const Case cases[] = {
        {"microphone revoked", true, Authorization::Denied, SystemPermission::microphone},
        {"accessibility revoked", false, Authorization::Authorized, SystemPermission::accessibility},
        {"both revoked", false, Authorization::NotDetermined, SystemPermission::accessibility},
        {"nothing lost", true, Authorization::Authorized, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakePermissionProbe probe;
        PermissionMonitor monitor(probe);
        QSignalSpy states(&monitor, &PermissionMonitor::statesChanged);
        probe.accessibility = c.accessibility;
        probe.microphone = c.microphone;
        monitor.refresh();
        EXPECT_EQ(monitor.latestMissingEvent(), c.event);
        EXPECT_EQ(states.count(), c.event ? 1 : 0) << "an unchanged refresh publishes nothing";
    }
}

TEST(PermissionMonitorTest, RegainingAPermissionKeepsTheEvent)
{
    FakePermissionProbe probe;
    PermissionMonitor monitor(probe);
    probe.microphone = Authorization::Denied;
    monitor.refresh();
    probe.microphone = Authorization::Authorized;
    monitor.refresh();
    EXPECT_TRUE(monitor.states().microphoneGranted);
    EXPECT_EQ(monitor.latestMissingEvent(), SystemPermission::microphone);
    monitor.setLatestMissingEvent(std::nullopt);
    EXPECT_EQ(monitor.latestMissingEvent(), std::nullopt);
}

TEST(PermissionMonitorTest, OpensTheMatchingSettingsPage)
{
    RecordingSettingsOpener opener;
    SystemPermissions::openSystemSettings(SystemPermission::microphone, opener);
    SystemPermissions::openSystemSettings(SystemPermission::accessibility, opener);
    EXPECT_EQ(
        opener.opened,
        (QList<SystemSettingsOpener::Pane>{SystemSettingsOpener::Pane::Microphone, SystemSettingsOpener::Pane::Accessibility}));
}
