#include "dictation/RecordingStart.h"

#include "tests/dictation/RecordingFixture.h"
#include "tests/support/LogCapture.h"

#include "core/HotkeyDescriptor.h"
#include "core/VozoZovurido.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

constexpr quint32 spaceKey = 49;
constexpr quint32 aKey = 0;

TEST(RecordingStartTest, ShortcutLabelFollowsTheTriggerTheHotkeysAndTheFnGesture)
{
    const HotkeyDescriptor controlSpace{spaceKey, HotkeyDescriptor::controlFlag};
    const HotkeyDescriptor optionA{aKey, HotkeyDescriptor::optionFlag};
    struct Case
    {
        const char *name;
        QString trigger;
        HotkeyDescriptor hotkey;
        HotkeyDescriptor handsFreeHotkey;
        bool useFnLongPress;
        std::optional<QString> label;
    };
    const Case cases[] = {
        {"hands-free shortcut", "press", HotkeyDescriptor::fnKey(), optionA, true, optionA.displayString()},
        {"hands-free shortcut disabled", "press", HotkeyDescriptor::fnKey(), HotkeyDescriptor::disabled(), true, std::nullopt},
        {"Fn held", "longpress", HotkeyDescriptor::fnKey(), optionA, true, QStringLiteral("Fn")},
        {"Fn without the long press", "longpress", HotkeyDescriptor::fnKey(), optionA, false, controlSpace.displayString()},
        {"push-to-talk disabled", "longpress", HotkeyDescriptor::disabled(), optionA, true, std::nullopt},
        {"custom with the Fn gesture", "longpress", optionA, HotkeyDescriptor::fnSpace(), true,
         QStringLiteral("Fn / ") + optionA.displayString()},
        {"custom alone", "longpress", optionA, HotkeyDescriptor::fnSpace(), false, optionA.displayString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VozoZovurido settings;
        settings.hotkey = c.hotkey;
        settings.handsFreeHotkey = c.handsFreeHotkey;
        settings.useFnLongPress = c.useFnLongPress;
        EXPECT_EQ(RecordingStart::shortcutLabel(c.trigger, settings), c.label);
    }
}

} // namespace

namespace {

class RecordingStartFlowTest : public RecordingTest
{
};

TEST_F(RecordingStartFlowTest, SignedOutPressRecordsOnlyTheBlockedEvent)
{
    signOut();
    press();
    pressHandsFree();
    ASSERT_EQ(events(QStringLiteral("dictation_shortcut_blocked_by_auth")).size(), 1);
    EXPECT_EQ(lastEventParam(QStringLiteral("dictation_shortcut_blocked_by_auth"), QStringLiteral("trigger_type")),
              QStringLiteral("longpress"));
    EXPECT_FALSE(state().isRecording);
    EXPECT_FALSE(state().isHotkeyPressed);
    EXPECT_EQ(capsulePanel.shows, 0);
    EXPECT_TRUE(failureRows().isEmpty());
}

TEST_F(RecordingStartFlowTest, PressMintsTheDictationAndTakesItsTargetAtKeyDown)
{
    LogCapture log;
    press();

    ASSERT_TRUE(state().isRecording);
    const QString request = requestID();
    const QString session = state().activeDictationSessionID.value_or(QString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(request).hasMatch()) << request.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(session)
                    .hasMatch())
        << session.toStdString();
    ASSERT_TRUE(state().activeRequest.has_value());
    const DictationRequest &dictation = *state().activeRequest;
    EXPECT_EQ(dictation.requestID, request);
    EXPECT_EQ(dictation.sessionID, session);
    EXPECT_EQ(dictation.generation, state().recordingGeneration);
    EXPECT_EQ(dictation.targetApp, editor());
    EXPECT_EQ(dictation.targetWindowTitle, QStringLiteral("notes.txt"));
    EXPECT_EQ(state().dictationTargetApplication, editor());
    EXPECT_EQ(state().activeRecordingInputUID, microphoneUID);
    EXPECT_EQ(state().dictationMetrics.value(request).startAt, clock->now());
    EXPECT_TRUE(capsulePanel.visible);
    EXPECT_EQ(recordingViewModel.status(), RecordingStatus::listening());
    EXPECT_EQ(recordingViewModel.activeRequestID(), request);
    EXPECT_TRUE(log.allText().contains(QStringLiteral("按下 Fn 开始录音"))) << log.allText().toStdString();
    EXPECT_TRUE(log.allText().contains(QStringLiteral("Gedit")));

    // The focus moves on and the key goes down again while recording: nothing changes.
    windows.frontmost = RunningApplication{77, QStringLiteral("terminal"), QStringLiteral("Terminal"), std::nullopt};
    const quint64 generation = state().recordingGeneration;
    press();
    EXPECT_EQ(requestID(), request);
    EXPECT_EQ(state().recordingGeneration, generation);
    EXPECT_EQ(state().activeRequest->targetApp, editor());
    EXPECT_EQ(capsulePanel.shows, 1);
}

TEST_F(RecordingStartFlowTest, ThisProgramInFrontLeavesTheDictationWithoutTarget)
{
    LogCapture log;
    windows.frontmost = RunningApplication{qint32(QCoreApplication::applicationPid()), QStringLiteral("vendral"),
                                           QStringLiteral("Vendral"), std::nullopt};
    press();
    ASSERT_TRUE(state().isRecording);
    EXPECT_FALSE(state().dictationTargetApplication.has_value());
    EXPECT_FALSE(state().activeRequest->targetApp.has_value());
    EXPECT_FALSE(state().activeRequest->targetWindowTitle.has_value());
    EXPECT_TRUE(log.allText().contains(QStringLiteral("unknown"))) << log.allText().toStdString();
}

TEST_F(RecordingStartFlowTest, HeldStartEventWaitsHalfASecondAndHandsFreeStartEventGoesAtOnce)
{
    press();
    const QString held = requestID();
    clock->advance(0.49);
    EXPECT_TRUE(events(QStringLiteral("start_asr")).isEmpty());
    clock->advance(0.02);
    ASSERT_EQ(events(QStringLiteral("start_asr")).size(), 1);
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("request_id")), held);
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("type")), QStringLiteral("longpress"));
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("shortcut")), QStringLiteral("Fn"));
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("target_app")), QStringLiteral("gedit"));
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("session_id")), *state().activeDictationSessionID);
    speak(1);
    release();

    pressHandsFree();
    ASSERT_TRUE(state().isRecording);
    ASSERT_EQ(events(QStringLiteral("start_asr")).size(), 2);
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("request_id")), requestID());
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("type")), QStringLiteral("press"));
}

TEST_F(RecordingStartFlowTest, DuringOnboardingNoStartEventIsSent)
{
    finishOnboarding(false);
    press();
    ASSERT_EQ(state().activeOnboardingType, QStringLiteral("new_user_guide"));
    clock->advance(1);
    speak(1);
    release();
    pressHandsFree();
    ASSERT_TRUE(state().isRecording);
    speak(1);
    stop().stopRecording(RecordingCompletionBehavior::inject);
    microphone.failNextStarts(microphoneUID, 100);
    press();
    ASSERT_FALSE(state().isRecording);
    EXPECT_TRUE(events(QStringLiteral("start_asr")).isEmpty());
}

TEST_F(RecordingStartFlowTest, SecondHeldStartWithinTheHoldBackSendsTheFirstEventThen)
{
    press();
    const QString first = requestID();
    speak(1);
    release();
    press();
    const QString second = requestID();
    ASSERT_NE(first, second);
    ASSERT_EQ(events(QStringLiteral("start_asr")).size(), 1);
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("request_id")), first);
    clock->advance(0.5);
    ASSERT_EQ(events(QStringLiteral("start_asr")).size(), 2);
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("request_id")), second);
}

TEST_F(RecordingStartFlowTest, WithoutMicrophoneTheCapsuleSaysSoAndAHeldKeysReleaseIsSwallowed)
{
    audioDevices.unplug(microphoneDeviceID);
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "hands-free");
        if (held)
            press();
        else
            pressHandsFree();
        EXPECT_FALSE(state().isRecording);
        EXPECT_FALSE(state().isHotkeyPressed);
        EXPECT_EQ(state().ignoreNextHotkeyUp, held);
        EXPECT_FALSE(state().activeRequestID.has_value());
        EXPECT_EQ(recordingViewModel.status(),
                  RecordingStatus::error(localizedString(QStringLiteral("app_no_available_microphone_unable_to_record"))));
        EXPECT_TRUE(capsulePanel.visible);
        release();
        EXPECT_FALSE(state().ignoreNextHotkeyUp);
    }
    EXPECT_TRUE(failureRows().isEmpty());
    EXPECT_TRUE(events(QStringLiteral("start_asr")).isEmpty());
}

TEST_F(RecordingStartFlowTest, CaptureThatDoesNotStartShowsTheErrorAndLeavesOneFailureRow)
{
    microphone.failNextStarts(microphoneUID, 100);
    press();
    EXPECT_FALSE(state().isRecording);
    EXPECT_TRUE(state().isHotkeyPressed);
    EXPECT_FALSE(state().activeRequestID.has_value());
    EXPECT_FALSE(state().activeRequest.has_value());
    EXPECT_TRUE(state().dictationMetrics.isEmpty());
    EXPECT_EQ(recordingViewModel.status(),
              RecordingStatus::error(localizedString(QStringLiteral("app_unable_to_start_recording"))));
    EXPECT_EQ(failureMessages(), QStringList{localizedString(QStringLiteral("app_recording_start_failed"))});
    ASSERT_EQ(events(QStringLiteral("start_asr")).size(), 1);
    EXPECT_EQ(events(QStringLiteral("start_asr")).first().params.value(QStringLiteral("is_success")), AnalyticsValue(false));

    // The release goes through a stop that has nothing to stop and nothing more to record.
    release();
    EXPECT_FALSE(state().isHotkeyPressed);
    EXPECT_EQ(failureRows().size(), 1);
}

} // namespace
