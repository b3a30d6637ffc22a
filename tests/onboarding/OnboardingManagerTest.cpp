#include "onboarding/OnboardingManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"
#include "tests/support/TestEnvironment.h"

#include "core/UserDefaults.h"
#include "platform/testing/FakePermissionProbe.h"
#include "platform/testing/RecordingSettingsOpener.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>

using Microphone = PermissionProbe::MicrophoneAuthorization;
using Pane = SystemSettingsOpener::Pane;

namespace {

const QString userKey = QStringLiteral("OnboardingCompleted_u1");
const QString legacyKey = QStringLiteral("OnboardingCompleted");
const QString category = QStringLiteral("com.kesto.agent.onboarding");

// A stored flag: nothing, true or false.
using Stored = std::optional<bool>;

void store(UserDefaults &defaults, const QString &key, Stored value)
{
    if (value)
        defaults.setBoolean(key, *value);
}

} // namespace

TEST(OnboardingManagerTest, CompletionIsReadPerUserWithTheLegacyFlagMigratedOnce)
{
    const struct
    {
        std::optional<QString> userID;
        Stored user;
        Stored legacy;
        bool completed;
        Stored userAfter;
    } cases[] = {
        {QStringLiteral("u1"), std::nullopt, true, true, true},
        {QStringLiteral("u1"), std::nullopt, false, false, std::nullopt},
        {QStringLiteral("u1"), std::nullopt, std::nullopt, false, std::nullopt},
        {QStringLiteral("u1"), false, true, false, false},
        {QStringLiteral("u1"), true, false, true, true},
        {std::nullopt, true, false, false, true},
        {std::nullopt, std::nullopt, true, true, std::nullopt},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(testing::Message() << example.userID.value_or(QStringLiteral("<none>")).toStdString()
                                        << " user=" << example.user.value_or(2) << " legacy=" << example.legacy.value_or(2));
        TestEnvironment environment;
        UserDefaults defaults(environment.settingsFilePath());
        store(defaults, userKey, example.user);
        store(defaults, legacyKey, example.legacy);
        EXPECT_EQ(OnboardingManager::isOnboardingCompleted(example.userID, defaults), example.completed);
        EXPECT_EQ(defaults.boolean(userKey), example.userAfter);
        EXPECT_EQ(defaults.boolean(legacyKey), example.legacy);
    }
}

TEST(OnboardingManagerTest, MarkingWritesOnlyTheKeyOfWhoIsKnown)
{
    TestEnvironment environment;
    UserDefaults defaults(environment.settingsFilePath());
    OnboardingManager::markOnboardingCompleted(QStringLiteral("a"), defaults);
    EXPECT_TRUE(OnboardingManager::isOnboardingCompleted(QStringLiteral("a"), defaults));
    EXPECT_FALSE(OnboardingManager::isOnboardingCompleted(QStringLiteral("b"), defaults));
    EXPECT_FALSE(OnboardingManager::isOnboardingCompleted(std::nullopt, defaults));

    // A completion while nobody is signed in belongs to no account that signs in later.
    OnboardingManager::markOnboardingCompleted(std::nullopt, defaults);
    EXPECT_TRUE(OnboardingManager::isOnboardingCompleted(std::nullopt, defaults));
    EXPECT_FALSE(OnboardingManager::isOnboardingCompleted(QStringLiteral("c"), defaults));
    EXPECT_FALSE(defaults.contains(QStringLiteral("OnboardingCompleted_b")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("OnboardingCompleted_c")));
}

TEST(OnboardingManagerTest, TheLegacyFlagGoesOverToTheFirstAccountReadOnly)
{
    TestEnvironment environment;
    UserDefaults defaults(environment.settingsFilePath());
    defaults.setBoolean(legacyKey, true);
    EXPECT_TRUE(OnboardingManager::isOnboardingCompleted(QStringLiteral("u1"), defaults));
    EXPECT_TRUE(OnboardingManager::isOnboardingCompleted(QStringLiteral("u1"), defaults));
    EXPECT_FALSE(OnboardingManager::isOnboardingCompleted(QStringLiteral("u2"), defaults));
    EXPECT_FALSE(defaults.contains(QStringLiteral("OnboardingCompleted_u2")));

    // Once taken over, the account's flag no longer follows the legacy one.
    defaults.setBoolean(legacyKey, false);
    EXPECT_TRUE(OnboardingManager::isOnboardingCompleted(QStringLiteral("u1"), defaults));
}

TEST(OnboardingManagerTest, ChecksPublishTheProbesStateAndLogEachChange)
{
    FakePermissionProbe probe;
    probe.accessibility = true;
    probe.microphone = Microphone::Denied;
    RecordingSettingsOpener opener;
    LogCapture log;
    OnboardingManager manager(probe, opener);
    EXPECT_TRUE(manager.accessibilityPermissionGranted());
    EXPECT_FALSE(manager.microphonePermissionGranted());
    EXPECT_TRUE(manager.microphonePermissionDenied());
    EXPECT_FALSE(manager.isCheckingPermissions());

    int callbacks = 0;
    manager.onPermissionsChanged = [&] {
        EXPECT_TRUE(manager.isCheckingPermissions());
        ++callbacks;
    };
    probe.microphone = Microphone::Authorized;
    manager.checkPermissions();
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(manager.microphonePermissionGranted());
    EXPECT_FALSE(manager.microphonePermissionDenied());
    EXPECT_FALSE(manager.isCheckingPermissions());

    QStringList lines;
    for (const QString &line : log.messages(category))
        lines.append(line.section(QStringLiteral("] "), 1));
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("辅助功能权限状态变化: true"), QStringLiteral("麦克风权限拒绝状态变化: true"),
                           QStringLiteral("麦克风权限状态变化: true"), QStringLiteral("麦克风权限拒绝状态变化: false")}));
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(OnboardingManagerTest, RequestsReadAgainAndOpenTheSettingsPageForWhatIsMissing)
{
    const struct
    {
        bool accessibility;
        Microphone microphone;
        bool granted;
        bool denied;
        QList<Pane> opened;
        int callbacks;
    } cases[] = {
        {true, Microphone::Authorized, true, false, {}, 2},
        {false, Microphone::Denied, false, true, {Pane::Accessibility, Pane::Microphone}, 1},
        {false, Microphone::NotDetermined, false, false, {Pane::Accessibility}, 1},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(int(example.microphone));
        FakePermissionProbe probe;
        probe.accessibility = !example.accessibility;
        probe.microphone = example.microphone == Microphone::Authorized ? Microphone::Denied : Microphone::Authorized;
        RecordingSettingsOpener opener;
        OnboardingManager manager(probe, opener);
        int callbacks = 0;
        manager.onPermissionsChanged = [&callbacks] { ++callbacks; };

        probe.accessibility = example.accessibility;
        probe.microphone = example.microphone;
        manager.requestAccessibilityPermission();
        manager.requestMicrophonePermission();
        EXPECT_EQ(manager.accessibilityPermissionGranted(), example.accessibility);
        EXPECT_EQ(manager.microphonePermissionGranted(), example.granted);
        EXPECT_EQ(manager.microphonePermissionDenied(), example.denied);
        EXPECT_EQ(opener.opened, example.opened);
        EXPECT_EQ(callbacks, example.callbacks);
    }
}

TEST(OnboardingManagerTest, BecomingActiveChecksAgainWhileTheManagerLives)
{
    FakePermissionProbe probe;
    probe.accessibility = false;
    RecordingSettingsOpener opener;
    auto manager = std::make_unique<OnboardingManager>(probe, opener);
    int callbacks = 0;
    manager->onPermissionsChanged = [&callbacks] { ++callbacks; };

    probe.accessibility = true;
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(testsupport::waitFor([&] { return manager->accessibilityPermissionGranted(); }));
    EXPECT_EQ(callbacks, 1);

    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    manager.reset();
    testsupport::flushPostedEvents();
    EXPECT_EQ(callbacks, 1);
}
