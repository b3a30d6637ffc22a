#include "platform/Keychain.h"
#include "platform/LoginItem.h"
#include "platform/NetworkPathMonitor.h"
#include "platform/Pasteboard.h"
#include "platform/PermissionProbe.h"
#include "platform/PlatformServices.h"
#include "platform/SystemSettingsOpener.h"
#include "platform/testing/FakeSystemPowerEvents.h"
#include "tests/support/RunTask.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(PlatformBackendTest, EnvironmentChoosesTheFakesOnlyWhenAskedTo)
{
    struct Case
    {
        const char *value;
        PlatformBackend expected;
    };
    for (const Case &c : {Case{"fake", PlatformBackend::Fake}, Case{"", PlatformBackend::Linux},
                          Case{"linux", PlatformBackend::Linux}, Case{"FAKE", PlatformBackend::Linux}}) {
        SCOPED_TRACE(c.value);
        TestEnvironment environment;
        environment.setVariable("VENDRAL_PLATFORM", c.value);
        EXPECT_EQ(platformBackendFromEnvironment(), c.expected);
    }
}

TEST(PlatformBackendTest, FakeServicesAreComplete)
{
    const auto services = makePlatformServices(PlatformBackend::Fake);
    EXPECT_EQ(services->backend, PlatformBackend::Fake);
    ASSERT_NE(services->keychain, nullptr);
    ASSERT_NE(services->pasteboard, nullptr);
    ASSERT_NE(services->permissionProbe, nullptr);
    ASSERT_NE(services->settingsOpener, nullptr);
    ASSERT_NE(services->audioCapture, nullptr);
    ASSERT_NE(services->audioDevices, nullptr);
    ASSERT_NE(services->workspaceWindows, nullptr);
    ASSERT_NE(services->systemFacts, nullptr);
    ASSERT_NE(services->processSessionFacts, nullptr);
    ASSERT_NE(services->loginItem, nullptr);
    auto *powerEvents = dynamic_cast<FakeSystemPowerEvents *>(services->systemPowerEvents.get());
    ASSERT_NE(powerEvents, nullptr);
    EXPECT_FALSE(services->loginItem->isEnabled()) << "a fake login item leaves the test machine's autostart alone";
    EXPECT_EQ(services->keychain->add(QStringLiteral("s"), QStringLiteral("a"), "v"), KeychainStatus::Success);
    EXPECT_EQ(testsupport::runTask(services->pasteboard->read(Pasteboard::ReadScope::Everything, std::chrono::seconds(1))),
              Pasteboard::Content());
    EXPECT_TRUE(services->permissionProbe->accessibilityTrusted()) << "a headless run may type";
    EXPECT_TRUE(services->settingsOpener->open(SystemSettingsOpener::Pane::Microphone));
    QSignalSpy willSleep(powerEvents, &SystemPowerEvents::willSleep);
    powerEvents->sleep();
    EXPECT_EQ(willSleep.count(), 0) << "nothing is announced before start()";
    powerEvents->start();
    powerEvents->sleep();
    EXPECT_EQ(willSleep.count(), 1);

    const std::unique_ptr<NetworkPathMonitor> monitor = makeNetworkPathMonitor(PlatformBackend::Fake);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->currentPath().status, NetworkPath::Status::satisfied);
}
