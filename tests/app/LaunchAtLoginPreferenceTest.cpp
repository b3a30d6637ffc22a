#include "app/LaunchAtLoginPreference.h"

#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"
#include "tests/support/TestEnvironment.h"

#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"
#include "platform/testing/FakeLoginItem.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class LaunchAtLoginPreferenceTest : public ::testing::Test
{
protected:
    TestEnvironment environment;
    UserDefaults defaults{environment.root() + QStringLiteral("/defaults.json")};
    KeychainService keychain{environment.keychain(), QStringLiteral("test")};
    SettingsStore settings{defaults, keychain, [](const QList<HotwordEntry> &entries) { return entries; }};
    FakeLoginItem loginItem;
    LaunchAtLoginPreference preference{loginItem, settings};
};

TEST_F(LaunchAtLoginPreferenceTest, ReachesTheLoginItemOnlyForAChange)
{
    const struct
    {
        const char *name;
        bool itemEnabledBefore;
        bool wish;
        int expectedChanges; // since the start of the test
    } steps[] = {
        {"enable", false, true, 1},
        {"the same wish again", false, true, 1},
        {"disable", true, false, 2},
        {"enable while already in force", true, true, 2},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        loginItem.enabled = step.itemEnabledBefore;
        preference.apply(step.wish);
        EXPECT_EQ(loginItem.changeCount, step.expectedChanges);
        EXPECT_EQ(preference.lastApplied(), step.wish);
    }
}

TEST_F(LaunchAtLoginPreferenceTest, AFailedRegistrationIsLoggedAndWrittenBackOnce)
{
    settings.update([](VozoZovurido &record) { record.launchAtLogin = true; });
    loginItem.failure = QStringLiteral("read-only folder");
    LogCapture log;
    preference.apply(true);
    EXPECT_EQ(preference.lastApplied(), false);
    EXPECT_TRUE(log.allText().contains(QStringLiteral("启动项更新失败：read-only folder"))) << log.allText().toStdString();

    ASSERT_TRUE(testsupport::waitFor([this] { return !settings.settings().launchAtLogin; }));
    // Saved, and the record the write-back produced does not try again.
    EXPECT_EQ(SettingsStore(defaults, keychain, {}).settings().launchAtLogin, false);
    preference.apply(settings.settings().launchAtLogin);
    EXPECT_EQ(loginItem.changeCount, 1);
}

TEST_F(LaunchAtLoginPreferenceTest, NoWriteBackWhenTheSettingAlreadySaysWhatIsInForce)
{
    settings.update([](VozoZovurido &record) { record.launchAtLogin = false; });
    loginItem.failure = QStringLiteral("denied");
    QSignalSpy published(&settings, &SettingsStore::settingsChanged);
    preference.apply(true);
    testsupport::flushPostedEvents();
    EXPECT_EQ(published.count(), 0);
    EXPECT_FALSE(settings.settings().launchAtLogin);
}

} // namespace
