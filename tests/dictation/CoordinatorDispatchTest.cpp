#include "tests/dictation/CoordinatorFixture.h"
#include "tests/support/LogCapture.h"

#include "core/Localization.h"

#include <gtest/gtest.h>

namespace {

class CoordinatorDispatchTest : public CoordinatorTest
{
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        coordinator().start();
        clock->runDue();
    }

    void beginRecording()
    {
        audioController->startRecordingInternal(false);
        state().isRecording = true;
        state().activeRequestID = requestID;
        state().activeDictationSessionID = sessionID;
        state().activeRequest = DictationRequest{
            requestID, sessionID, 1, editor(), QStringLiteral("notes.txt"), RecordingCompletionBehavior::inject};
    }

    static MeetingContext meeting()
    {
        return MeetingContext{QStringLiteral("us.zoom.xos"), QStringLiteral("Zoom"), QStringLiteral("Weekly"), QDateTime()};
    }

    static inline const QString requestID = QStringLiteral("0123456789abcdef0123456789abcdef");
    static inline const QString sessionID = QStringLiteral("5e55-0001");
};

TEST_F(CoordinatorDispatchTest, MeterLevelIsScaledAndClamped)
{
    struct Case
    {
        float level;
        float shown;
    };
    for (const Case &c : {Case{0.3f, 1.0f}, Case{0.1f, 0.4f}, Case{-0.2f, 0.0f}, Case{0.2f, 0.8f}}) {
        SCOPED_TRACE(c.level);
        audioController->onMeteringUpdate(c.level);
        EXPECT_TRUE(waitFor([&] { return qFuzzyCompare(1 + recordingViewModel.meterLevel(), 1 + c.shown); }));
    }
}

TEST_F(CoordinatorDispatchTest, SpeechOnsetAndEndMoveTheCapsule)
{
    audioController->onSpeechBegan();
    ASSERT_TRUE(waitFor([this] { return recordingViewModel.status() == RecordingStatus::listening(); }));
    audioController->onSpeechEnded();
    ASSERT_TRUE(waitFor([this] { return recordingViewModel.status() == RecordingStatus::transcribing(); }));

    const RecordingStatus error = RecordingStatus::error(QStringLiteral("no microphone"));
    recordingViewModel.setStatus(error);
    audioController->onSpeechEnded();
    testsupport::flushPostedEvents();
    EXPECT_EQ(recordingViewModel.status(), error) << "an error stays on show";
}

TEST_F(CoordinatorDispatchTest, FirstSampleAndDeviceChangeAreTracedForTheActiveRequest)
{
    LogCapture log;
    audioController->onFirstSample();
    audioController->onDeviceChanged(std::nullopt);
    testsupport::flushPostedEvents();
    EXPECT_FALSE(log.allText().contains(QStringLiteral("检测到首帧音频"))) << "no request, no trace";
    EXPECT_TRUE(log.allText().contains(QStringLiteral("Audio config changed: 未知设备")));

    state().activeRequestID = requestID;
    audioController->onFirstSample();
    audioController->onDeviceChanged(QStringLiteral("USB Mic"));
    ASSERT_TRUE(waitFor([&log] { return log.allText().contains(QStringLiteral("检测到首帧音频")); }));
    EXPECT_TRUE(log.allText().contains(QStringLiteral("recording.firstSample")));
    EXPECT_TRUE(log.allText().contains(QStringLiteral("音频设备变化：USB Mic")));
}

// An interruption that is not a device switch: logged, and its audio dropped when nothing of the
// running recording is lost.
TEST_F(CoordinatorDispatchTest, InterruptionsOutsideAFreshSwitchAreOnlyLogged)
{
    struct Case
    {
        const char *name;
        bool recording;
        bool switchInProgress;
        bool withClip;
        bool newerRecording;
        const char *logged;
    };
    for (const Case &c : {
             Case{"not recording", false, false, true, false, "Recording interrupted, preserved 1.5s of audio"},
             Case{"a switch already handled", true, true, true, false, "Recording interrupted, preserved 1.5s of audio"},
             Case{"no audio preserved", true, false, false, false, "Recording interrupted with no preserved audio"},
             Case{"a newer recording started since", true, false, true, true, "Recording interrupted, preserved 1.5s of audio"},
         }) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        state().isRecording = c.recording;
        state().deviceSwitchInProgress = c.switchInProgress;
        audioController->onRecordingInterrupted(c.withClip ? std::optional(clip(1.5)) : std::nullopt);
        if (c.newerRecording)
            ++state().recordingGeneration;
        ASSERT_TRUE(waitFor([&] { return log.allText().contains(QString::fromUtf8(c.logged)); }));
        EXPECT_EQ(state().isRecording, c.recording);
        EXPECT_FALSE(recordingViewModel.status().isError());
    }
}

TEST_F(CoordinatorDispatchTest, AResumedRecordingKeepsItsInterruptedAudio)
{
    beginRecording();
    LogCapture log;
    audioController->onRecordingInterrupted(clip(0.75));
    ASSERT_TRUE(waitFor([&log] { return log.allText().contains(QStringLiteral("录音因设备切换中断，已保留 0.75 秒音频")); }));
    EXPECT_TRUE(state().isRecording) << "the capture goes on collecting into the same recording";
    EXPECT_EQ(state().activeRequestID, requestID);
}

// The capture ended the recording on its own and did not resume: the audio is kept as an offline
// copy and the user is told; the key's release that follows reports nothing more. Audio that
// cannot be written is said to be lost, and its row offers no retry.
TEST_F(CoordinatorDispatchTest, AnInterruptedRecordingThatDidNotResumeIsKeptAndTheUserTold)
{
    struct Case
    {
        const char *name;
        bool kept;
        const char *message;
    };
    for (const Case &c : {Case{"kept", true, "app_recording_interrupted_saved_offline"},
                          Case{"not kept", false, "app_recording_interrupted_not_kept"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(letOfflineStoreWrite(c.kept));
        recordingViewModel.setStatus(RecordingStatus::idle());
        beginRecording();
        state().isHotkeyPressed = true;
        audioController->cancelRecording();

        audioController->onRecordingInterrupted(clip(1.0));
        const QString message = localizedString(QLatin1String(c.message));
        ASSERT_TRUE(waitFor([&] { return recordingViewModel.status() == RecordingStatus::error(message); }));

        EXPECT_FALSE(state().isRecording);
        EXPECT_FALSE(state().activeRequestID);
        EXPECT_TRUE(state().ignoreNextHotkeyUp);
        EXPECT_NE(message, QLatin1String(c.message)) << "the key has a text";
        ASSERT_FALSE(usageStore->history().isEmpty());
        const UsageHistoryEntry row = usageStore->history().constFirst();
        EXPECT_EQ(row.kind, UsageHistoryEntry::Kind::dictationFailure);
        EXPECT_EQ(row.summary, message);
        EXPECT_EQ(row.hasExtra(QStringLiteral("retry_id")), c.kept);
    }
}

TEST_F(CoordinatorDispatchTest, MeetingNoticesAndTheFnDoubleTapAreLoggedAndIgnored)
{
    LogCapture log;
    meetingMonitor->onPrompt(meeting());
    meetingMonitor->onPrompt(meeting());
    meetingMonitor->onMeetingEnded(meeting());
    coordinator().stop();
    hotkeyManager->onFnDoubleTap();
    ASSERT_TRUE(waitFor([&log] { return log.allText().contains(QStringLiteral("忽略 Fn 双击触发")); }));

    EXPECT_EQ(log.allText().count(QStringLiteral("会议功能已暂停，忽略会议提示")), 2);
    EXPECT_FALSE(log.allText().contains(QStringLiteral("会议窗口暂时离开")));
    EXPECT_FALSE(recordingViewModel.meetingOverlay());
}

} // namespace
