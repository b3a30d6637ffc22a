#include "tests/dictation/CoordinatorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include "async/Sleep.h"
#include "core/Localization.h"
#include "core/NotificationCenter.h"

#include <QJsonValue>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr FakeAudioDeviceSystem::DeviceID speakersID = 20;

class CoordinatorLifecycleTest : public CoordinatorTest
{
protected:
    // A recording as the start leaves it: capture running, the request and session active.
    void beginRecording(const QString &requestID = QStringLiteral("req-1"))
    {
        audioController->startRecordingInternal(false);
        state().isRecording = true;
        state().activeRequestID = requestID;
        state().activeDictationSessionID = QStringLiteral("session-1");
        state().activeRecordingInputUID = microphoneUID;
    }

    // System audio muted at 0.7 for the recording, as the start does when the settings ask.
    void muteSpeakers()
    {
        audioDevices.plug(FakeAudioDeviceSystem::output(speakersID, QStringLiteral("Speakers"), QStringLiteral("spk"), 0.7f));
        audioDevices.setDefaultOutput(speakersID);
        systemAudioMute->muteSystemAudio();
        ASSERT_TRUE(systemAudioMute->isMuted());
    }

    QString userID() const { return authManager->currentSession()->userID; }
};

TEST_F(CoordinatorLifecycleTest, RegistersThePushToTalkShortcutFromTheSettings)
{
    using Registration = FakeGlobalKeyboard::Registration;
    struct Case
    {
        const char *name;
        HotkeyDescriptor hotkey;
        bool fnLongPress;
        std::optional<Registration> registered;
    };
    const HotkeyDescriptor optionA{0, HotkeyDescriptor::optionFlag};
    for (const Case &c : {
             Case{"Fn held: the Fn monitors watch it", HotkeyDescriptor::fnKey(), true, std::nullopt},
             Case{"Fn without long press: Control + Space", HotkeyDescriptor::fnKey(), false,
                  Registration{49, HotkeyDescriptor::controlFlag}},
             Case{"disabled", HotkeyDescriptor::disabled(), true, std::nullopt},
             Case{"a key combination", optionA, true, Registration{optionA.keyCode, optionA.modifierFlags}},
         }) {
        SCOPED_TRACE(c.name);
        changeSettings([&c](VozoZovurido &settings) {
            settings.hotkey = c.hotkey;
            settings.useFnLongPress = c.fnLongPress;
        });
        coordinator().start();
        clock->runDue();
        if (c.registered) {
            ASSERT_TRUE(keyboard.registrations.contains(HotkeyManager::dictationHotkeyID));
            EXPECT_EQ(keyboard.registrations.value(HotkeyManager::dictationHotkeyID), *c.registered);
        } else {
            EXPECT_FALSE(keyboard.registrations.contains(HotkeyManager::dictationHotkeyID));
        }
        EXPECT_FALSE(recordingViewModel.status().isError());
        coordinator().stop();
    }
}

TEST_F(CoordinatorLifecycleTest, AShortcutThatCannotBeRegisteredShowsAnError)
{
    const HotkeyDescriptor optionA{0, HotkeyDescriptor::optionFlag};
    changeSettings([&optionA](VozoZovurido &settings) { settings.hotkey = optionA; });
    keyboard.registrationStatus.insert({optionA.keyCode, optionA.modifierFlags}, -50);
    LogCapture log;

    coordinator().start();
    clock->runDue();

    EXPECT_EQ(recordingViewModel.status(),
              RecordingStatus::error(localizedString(QStringLiteral("app_hotkey_registration_failed"))));
    EXPECT_TRUE(log.allText().contains(QStringLiteral("Failed to register hotkey: ")));
    EXPECT_FALSE(keyboard.registrations.contains(HotkeyManager::dictationHotkeyID));
}

// The settings mirrors follow every change while started, and a sign-out/sign-in cycle (or a
// second start) keeps exactly one subscription.
TEST_F(CoordinatorLifecycleTest, SettingsMirrorsFollowChangesWithOneSubscription)
{
    changeSettings([](VozoZovurido &settings) { settings.minimumRecordingDuration = 0.8; });
    coordinator().start();
    coordinator().start();
    changeSettings([](VozoZovurido &settings) {
        settings.minimumRecordingDuration = 1.2;
        settings.previewRefreshInterval = 0.3;
        settings.preferWebsocketDictation = false;
    });
    EXPECT_EQ(state().minimumRecordingDuration, 1.2);
    EXPECT_EQ(state().previewRefreshInterval, 0.3);
    EXPECT_FALSE(state().wsOnlyDiagnostics);
    EXPECT_EQ(state().subscriptions.size(), 1);

    coordinator().stop();
    EXPECT_TRUE(state().subscriptions.isEmpty());
    changeSettings([](VozoZovurido &settings) { settings.minimumRecordingDuration = 2.0; });
    EXPECT_EQ(state().minimumRecordingDuration, 1.2) << "a stopped coordinator follows no settings";

    coordinator().start();
    EXPECT_EQ(state().minimumRecordingDuration, 2.0) << "start() takes the current settings at once";
    EXPECT_EQ(state().subscriptions.size(), 1);
}

TEST_F(CoordinatorLifecycleTest, StopDetachesTheDictationShortcutsOnly)
{
    coordinator().start();
    coordinator().stop();

    EXPECT_FALSE(hotkeyManager->onKeyDown);
    EXPECT_FALSE(hotkeyManager->onKeyUp);
    EXPECT_FALSE(hotkeyManager->onHandsFreeShortcut);
    EXPECT_TRUE(hotkeyManager->onFnDoubleTap);
    EXPECT_TRUE(audioController->onPCMChunk);
    EXPECT_TRUE(meetingMonitor->onPrompt);

    coordinator().start();
    EXPECT_TRUE(hotkeyManager->onKeyDown);
    EXPECT_TRUE(hotkeyManager->onKeyUp);
    EXPECT_TRUE(hotkeyManager->onHandsFreeShortcut);
}

TEST_F(CoordinatorLifecycleTest, StopDuringARecordingDropsItAndRestoresSystemAudio)
{
    coordinator().start();
    beginRecording();
    muteSpeakers();
    state().isHotkeyPressed = true;
    capsulePanel.show();

    coordinator().stop();
    clock->runDue();

    EXPECT_FALSE(state().isRecording);
    EXPECT_FALSE(state().isHotkeyPressed);
    EXPECT_FALSE(audioController->isRecording());
    EXPECT_FALSE(state().activeRequestID);
    EXPECT_FALSE(systemAudioMute->isMuted());
    EXPECT_EQ(audioDevices.outputVolume(speakersID, 0), 0.7f);
    EXPECT_FALSE(capsulePanel.visible);
}

// Sleep leaves no recording, preview, streaming session, pending audio or active request; a
// processing already under way goes on.
TEST_F(CoordinatorLifecycleTest, SleepCancelsTheRecordingAndItsStreamingSession)
{
    coordinator().start();
    beginRecording();
    muteSpeakers();
    std::shared_ptr<ASRStreamingPreviewHandle> handle = testsupport::runTask(streamingClient->startPreview(
        QStringLiteral("session-1"), *authManager->currentSession(), deviceID, std::nullopt, std::nullopt, [](const QString &) {},
        [](const ASRStreamingFinalMessage &) {}, [](const QDateTime &) {}, [](const ASRStreamingServerError &) {}, [] {}));
    ASSERT_TRUE(handle->session().isActive());
    StreamingSession &released = trackSession(QStringLiteral("session-0"));
    released.finalResult = StreamingFinalResult{QStringLiteral("session-0"), QStringLiteral("earlier")};
    StreamingSession &open = trackSession(QStringLiteral("session-1"));
    open.adopt(handle);
    open.heldAudio().bufferPendingPCMChunk(QByteArray(640, 'x'));
    state().handsFreeActive = true;
    state().lastStreamingSessionID = QStringLiteral("session-1");
    state().isHotkeyPressed = true;
    state().transcriptionTask = async::TaskHandle<>(
        [](async::CancellationToken token) { return async::sleepFor(std::chrono::hours(1), token); });
    recordingViewModel.setStatus(RecordingStatus::listening());
    recordingViewModel.setStreamingText(QStringLiteral("partial"));
    capsulePanel.show();
    QSignalSpy streamingChanged(&coordinator(), &RodaCoordinator::streamingStateChanged);

    coordinator().handleSystemWillSleep();

    EXPECT_FALSE(state().isRecording);
    EXPECT_FALSE(audioController->isRecording());
    EXPECT_FALSE(handle->session().isActive());
    EXPECT_EQ(sessionOf(QStringLiteral("session-0")), nullptr);
    EXPECT_EQ(sessionOf(QStringLiteral("session-1")), nullptr);
    EXPECT_FALSE(state().activeRequestID);
    EXPECT_FALSE(state().activeDictationSessionID);
    EXPECT_FALSE(state().lastStreamingSessionID);
    EXPECT_FALSE(state().handsFreeActive);
    EXPECT_FALSE(systemAudioMute->isMuted());
    EXPECT_EQ(recordingViewModel.status(), RecordingStatus::idle());
    EXPECT_TRUE(recordingViewModel.streamingText().isEmpty());
    EXPECT_FALSE(capsulePanel.visible);
    EXPECT_GE(streamingChanged.size(), 1);
    EXPECT_TRUE(state().transcriptionTask.isActive()) << "a processing under way finishes";
    EXPECT_TRUE(state().isHotkeyPressed);
}

// The sleep ended every session; the wake forgets which one came last, and leaves alone a
// session that a dictation started since has opened.
TEST_F(CoordinatorLifecycleTest, WakeClearsStaleStreamingState)
{
    state().lastReceivedWSSessionID = QStringLiteral("s");
    state().lastStreamingSessionID = QStringLiteral("s");
    StreamingSession &since = trackSession(QStringLiteral("since"));
    since.heartbeatAt = 12.0;

    coordinator().handleSystemDidWake();

    EXPECT_FALSE(state().lastReceivedWSSessionID);
    EXPECT_FALSE(state().lastStreamingSessionID);
    EXPECT_EQ(sessionOf(QStringLiteral("since")), &since);
    EXPECT_EQ(since.heartbeatAt, 12.0);
}

TEST_F(CoordinatorLifecycleTest, OnboardingTypeFollowsTheSignedInUsersFlag)
{
    struct Case
    {
        const char *name;
        std::optional<bool> perUser;
        std::optional<bool> legacy;
        std::optional<QString> expected;
    };
    const std::optional<QString> guide = QStringLiteral("new_user_guide");
    for (const Case &c : {
             Case{"never onboarded", std::nullopt, std::nullopt, guide},
             Case{"onboarded", true, std::nullopt, std::nullopt},
             Case{"legacy flag only", std::nullopt, true, std::nullopt},
             Case{"an explicit false beats the legacy flag", false, true, guide},
         }) {
        SCOPED_TRACE(c.name);
        const QString key = QStringLiteral("OnboardingCompleted_") + userID();
        defaults->remove(key);
        defaults->remove(QStringLiteral("OnboardingCompleted"));
        if (c.perUser)
            defaults->setBoolean(key, *c.perUser);
        if (c.legacy)
            defaults->setBoolean(QStringLiteral("OnboardingCompleted"), *c.legacy);
        EXPECT_EQ(coordinator().currentOnboardingType(), c.expected);
        if (c.legacy && !c.perUser) {
            EXPECT_EQ(defaults->boolean(key), std::optional(true)) << "the legacy flag moves to the user";
        }
    }

    const QString key = QStringLiteral("OnboardingCompleted_") + userID();
    signOut();
    defaults->remove(key);
    EXPECT_EQ(coordinator().currentOnboardingType(), std::nullopt);
}

TEST_F(CoordinatorLifecycleTest, TheFirstDictationAfterOnboardingCompletesTheHomeGuideOnce)
{
    QList<QVariantMap> posted;
    const QObject context;
    NotificationCenter::defaultCenter().observe(NotificationName::flowNewUserHomeGuideCompleted, &context,
                                                [&posted](const QVariantMap &userInfo) { posted.append(userInfo); });
    const QString guideKey = QStringLiteral("NewUserHomeGuideCompleted_") + userID();

    coordinator().markNewUserHomeGuideCompletedIfNeeded();
    EXPECT_FALSE(defaults->contains(guideKey)) << "onboarding not finished yet";

    defaults->setBoolean(QStringLiteral("OnboardingCompleted_") + userID(), true);
    coordinator().markNewUserHomeGuideCompletedIfNeeded();
    coordinator().markNewUserHomeGuideCompletedIfNeeded();
    ASSERT_TRUE(testsupport::waitFor([&posted] { return !posted.isEmpty(); }));
    testsupport::flushPostedEvents();

    EXPECT_EQ(defaults->boolean(guideKey), std::optional(true));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.front().value(QStringLiteral("userID")).toString(), userID());
}

TEST_F(CoordinatorLifecycleTest, NumericValueReadsNumbersAndNumericStrings)
{
    struct Case
    {
        const char *name;
        QJsonValue value;
        std::optional<double> expected;
    };
    for (const Case &c : {
             Case{"double", QJsonValue(12.5), 12.5},
             Case{"integer", QJsonValue(42), 42.0},
             Case{"numeric string", QJsonValue(QStringLiteral("3.25")), 3.25},
             Case{"text", QJsonValue(QStringLiteral("fast")), std::nullopt},
             Case{"not a number", QJsonValue(QStringLiteral("nan")), std::nullopt},
             Case{"null", QJsonValue(QJsonValue::Null), std::nullopt},
             Case{"missing", QJsonValue(QJsonValue::Undefined), std::nullopt},
             Case{"Boolean", QJsonValue(true), std::nullopt},
             Case{"object", QJsonValue(QJsonObject{{QStringLiteral("ms"), 1}}), std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RodaCoordinator::numericValue(c.value), c.expected);
    }
}

} // namespace
