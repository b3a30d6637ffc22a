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
    const QString program = QStringLiteral("/home/user/.local/opt/vendral/current/bin/vendral");
    LaunchAtLoginPreference preference{loginItem, settings, program};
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
        loginItem.program = step.itemEnabledBefore ? program : QString();
        preference.apply(step.wish);
        EXPECT_EQ(loginItem.changeCount, step.expectedChanges);
        EXPECT_EQ(preference.lastApplied(), step.wish);
    }
}

// The entry an older install wrote names its own version's folder, which an update removes: the
// switch being on, the entry is written again for the program that lasts.
TEST_F(LaunchAtLoginPreferenceTest, AnEntryForAnotherProgramIsRewrittenWhenTheSwitchIsOn)
{
    loginItem.enabled = true;
    loginItem.program = QStringLiteral("/home/user/.local/opt/vendral/1.0.0/bin/vendral");
    preference.apply(true);
    EXPECT_EQ(loginItem.changeCount, 1);
    EXPECT_EQ(loginItem.program, program);

    // Off, it is removed whatever it names.
    loginItem.program = QStringLiteral("/elsewhere/vendral");
    preference.apply(false);
    EXPECT_FALSE(loginItem.enabled);
    EXPECT_EQ(loginItem.changeCount, 2);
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
