#include "tests/dictation/CoordinatorFixture.h"
#include "tests/support/LogCapture.h"

#include "core/Localization.h"
#include "dictation/InputBootstrapCheck.h"

#include <gtest/gtest.h>

namespace {

class InputBootstrapCheckTest : public CoordinatorTest
{
protected:
    void beginRecording()
    {
        audioController->startRecordingInternal(false);
        state().isRecording = true;
        state().activeRequestID = requestID;
        state().activeRequest = DictationRequest{requestID,    QStringLiteral("session-1"),        1, editor(),
                                                 std::nullopt, RecordingCompletionBehavior::inject};
        state().previousActiveApplication = editor();
        recordingViewModel.setActiveRequestID(requestID);
    }

    // The restart of a recording on a new device, as the device switch sets it up.
    void beginDeviceSwitchRecording(bool keyHeld)
    {
        beginRecording();
        state().isHotkeyPressed = keyHeld;
        state().deviceSwitchInputRetryRemaining = keyHeld ? 2 : 1;
        state().deviceSwitchInputGraceRemaining = keyHeld ? 2 : 0;
        check().scheduleInputBootstrapCheck(requestID, QStringLiteral("device-switch"), 6.0);
    }

    InputBootstrapCheck &check() { return coordinator().inputBootstrapCheck(); }
    int captureStarts() const { return microphone.device(microphoneUID)->startAttempts; }
    bool failed() const { return recordingViewModel.status() == RecordingStatus::error(noAudio()); }
    static QString noAudio() { return localizedString(QStringLiteral("app_input_device_no_audio")); }

    static inline const QString requestID = QStringLiteral("req-check");
};

TEST_F(InputBootstrapCheckTest, ASilentNormalRecordingFailsAtTheFirstCheck)
{
    beginRecording();
    LogCapture log;
    check().scheduleInputBootstrapCheck(requestID, QStringLiteral("normal"), 3.0);
    const int starts = captureStarts();

    clock->advance(2.5);
    EXPECT_FALSE(failed());
    clock->advance(0.5);

    EXPECT_TRUE(failed());
    EXPECT_EQ(captureStarts(), starts) << "a normal recording gets no restart";
    EXPECT_FALSE(state().isRecording);
    EXPECT_FALSE(audioController->isRecording());
    EXPECT_FALSE(state().previousActiveApplication);
    EXPECT_FALSE(recordingViewModel.activeRequestID());
    EXPECT_FALSE(state().activeRequestID) << "the release that follows must not write a second failure row";
    EXPECT_TRUE(log.allText().contains(QStringLiteral("recording.input.unavailable")));
    EXPECT_TRUE(log.allText().contains(QStringLiteral("输入设备未返回音频")));
}

// A silent device after a switch: restarted, then given more time while the key is held, before
// the dictation fails. Times are seconds after the switch.
TEST_F(InputBootstrapCheckTest, ASilentDeviceAfterASwitchIsRestartedAndWaitedForBeforeFailing)
{
    struct Case
    {
        const char *name;
        bool keyHeld;
        QList<double> restartsAt;
        double failsAt;
    };
    for (const Case &c : {
             Case{"key released", false, {6}, 12},
             Case{"key held", true, {6, 12}, 22},
         }) {
        SCOPED_TRACE(c.name);
        recordingViewModel.setStatus(RecordingStatus::idle());
        beginDeviceSwitchRecording(c.keyHeld);
        const double switchedAt = clock->now();
        const int startsBefore = captureStarts();
        QList<double> restarts;
        std::optional<double> failedAt;
        for (int second = 1; second <= 30 && !failedAt; ++second) {
            const int starts = captureStarts();
            clock->advance(1.0);
            const double elapsed = clock->now() - switchedAt;
            if (captureStarts() != starts)
                restarts.append(elapsed);
            if (failed())
                failedAt = elapsed;
        }
        EXPECT_EQ(restarts, c.restartsAt);
        EXPECT_EQ(failedAt, std::optional(c.failsAt));
        EXPECT_EQ(captureStarts() - startsBefore, c.restartsAt.size());
    }
}

TEST_F(InputBootstrapCheckTest, AudioArrivingBetweenChecksEndsTheChain)
{
    beginDeviceSwitchRecording(true);
    clock->advance(6.0);
    ASSERT_TRUE(audioController->isRecording()) << "restarted";
    microphone.play(1600);
    ASSERT_TRUE(waitFor([this] { return audioController->emittedFirstSample(); }));

    const int starts = captureStarts();
    clock->advance(30);
    EXPECT_EQ(captureStarts(), starts);
    EXPECT_FALSE(failed());
    EXPECT_TRUE(state().isRecording);
    EXPECT_EQ(state().activeRequestID, requestID);
}

TEST_F(InputBootstrapCheckTest, ARestartThatFailsFallsThroughToTheFailure)
{
    beginDeviceSwitchRecording(false);
    microphone.failNextStarts(microphoneUID, 10);
    clock->advance(6.0);
    EXPECT_TRUE(failed());
    EXPECT_FALSE(state().isRecording);
}

TEST_F(InputBootstrapCheckTest, ACheckForAnotherOrEndedRecordingDoesNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(CoordinatorState &)> change;
    };
    for (const Case &c : {
             Case{"recording stopped", [](CoordinatorState &s) { s.isRecording = false; }},
             Case{"another dictation active", [](CoordinatorState &s) { s.activeRequestID = QStringLiteral("newer"); }},
             Case{"no dictation active", [](CoordinatorState &s) { s.activeRequestID.reset(); }},
         }) {
        SCOPED_TRACE(c.name);
        beginRecording();
        check().scheduleInputBootstrapCheck(requestID, QStringLiteral("normal"), 3.0);
        c.change(state());
        clock->advance(3.0);
        EXPECT_FALSE(failed());
        audioController->cancelRecording();
    }
}

TEST_F(InputBootstrapCheckTest, SchedulingAgainReplacesThePendingCheck)
{
    beginRecording();
    check().scheduleInputBootstrapCheck(requestID, QStringLiteral("normal"), 3.0);
    clock->advance(2.0);
    check().scheduleInputBootstrapCheck(requestID, QStringLiteral("normal"), 3.0);
    clock->advance(2.0);
    EXPECT_FALSE(failed()) << "the first check was replaced";
    clock->advance(1.0);
    EXPECT_TRUE(failed());
}

} // namespace
