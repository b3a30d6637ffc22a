#include "dictation/DeviceSwitch.h"

#include "tests/dictation/RecordingFixture.h"

#include "audio/AudioCaptureController.h"
#include "platform/testing/FakeAudioCaptureBackend.h"
#include "speech/OfflineTranscriptionItem.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

class DeviceSwitchTest : public RecordingTest
{
protected:
    // The capture is rebuilt on another device: it keeps the audio so far and reports it.
    void interrupt()
    {
        deviceSwitch().handleDeviceSwitchBegin(QStringLiteral("USB Microphone"), audioController->stopRecording());
    }
    void complete() { deviceSwitch().handleDeviceSwitchCompleted(); }

    static AudioInputDeviceManager::AppInputSourceChangedPayload inputChange(std::optional<QString> from,
                                                                             std::optional<QString> to)
    {
        return {std::move(from), QStringLiteral("before"), std::move(to), QStringLiteral("after"),
                AudioInputDeviceManager::AppInputSourceChangeReason::systemDefaultChanged};
    }
};

TEST_F(DeviceSwitchTest, HeldKeyCarriesTheRecordingOnAsASecondDictation)
{
    press();
    const QString first = requestID();
    const quint64 generation = state().recordingGeneration;
    speak(1);
    interrupt();

    EXPECT_TRUE(state().deviceSwitchInProgress);
    EXPECT_TRUE(audioController->isDeviceSwitching());
    EXPECT_FALSE(state().isRecording);
    EXPECT_FALSE(state().activeRequestID.has_value());
    EXPECT_EQ(state().pendingEndASR.value(first).terminationType, QStringLiteral("device-switch"));
    EXPECT_NEAR(state().dictationMetrics.value(first).recordingDuration, 1.0, 0.01);
    // The capsule stays with the recording that goes on.
    EXPECT_EQ(recordingViewModel.status(), RecordingStatus::listening());
    EXPECT_TRUE(failureRows().isEmpty());

    complete();
    ASSERT_TRUE(state().isRecording);
    EXPECT_FALSE(state().deviceSwitchInProgress);
    EXPECT_FALSE(audioController->isDeviceSwitching());
    const QString second = requestID();
    EXPECT_NE(second, first);
    EXPECT_EQ(state().recordingGeneration, generation + 1);
    EXPECT_EQ(state().activeRequest->targetApp, editor());
    EXPECT_EQ(recordingViewModel.status(), RecordingStatus::listening());
    EXPECT_EQ(state().deviceSwitchInputRetryRemaining, 2);
    EXPECT_EQ(state().deviceSwitchInputGraceRemaining, 2);

    // The first dictation's held start event went out at the resume; the second's follows.
    ASSERT_EQ(events(QStringLiteral("start_asr")).size(), 1);
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("request_id")), first);
    clock->advance(0.5);
    ASSERT_EQ(events(QStringLiteral("start_asr")).size(), 2);
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("request_id")), second);
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("type")), QStringLiteral("longpress"));
}

TEST_F(DeviceSwitchTest, ReleaseDuringTheSwitchCallsTheResumeOff)
{
    press();
    speak(1);
    interrupt();
    release();
    EXPECT_FALSE(state().shouldResumeAfterDeviceSwitch);
    complete();
    EXPECT_FALSE(state().isRecording);
    EXPECT_FALSE(state().activeRequestID.has_value());
    EXPECT_FALSE(state().deviceSwitchInProgress);
    EXPECT_EQ(audioController->captureState(), AudioCaptureState::Inactive);
    EXPECT_EQ(state().recordingGeneration, 1u);
}

TEST_F(DeviceSwitchTest, PressDuringASwitchThatWillNotResumeKeepsItsOwnRecording)
{
    muteWhileRecording();
    press();
    speak(1);
    interrupt();
    release();
    press();
    const QString pressedAgain = requestID();
    ASSERT_TRUE(state().isRecording);
    complete();
    EXPECT_TRUE(state().isRecording);
    EXPECT_TRUE(audioController->isRecording());
    EXPECT_TRUE(speakerIsSilenced());
    EXPECT_EQ(requestID(), pressedAgain);
}

TEST_F(DeviceSwitchTest, HandsFreeRecordingResumesHandsFreeAndItsStopControlStillStops)
{
    press();
    state().handsFreeActive = true;
    release();
    speak(1);
    interrupt();
    EXPECT_TRUE(state().shouldResumeAfterDeviceSwitch);
    complete();

    ASSERT_TRUE(state().isRecording);
    EXPECT_TRUE(state().handsFreeActive);
    EXPECT_TRUE(recordingViewModel.handsFreeActive());
    EXPECT_EQ(state().deviceSwitchInputRetryRemaining, 1);
    EXPECT_EQ(state().deviceSwitchInputGraceRemaining, 0);
    // Not held at the resume: attributed to the hands-free shortcut and sent at once.
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("request_id")), requestID());
    EXPECT_EQ(lastEventParam(QStringLiteral("start_asr"), QStringLiteral("type")), QStringLiteral("press"));

    speak(0.2);
    ASSERT_TRUE(recordingViewModel.handsFreeCancelHandler());
    recordingViewModel.handsFreeCancelHandler()();
    ASSERT_TRUE(waitFor([this] { return !state().isRecording; }));
    EXPECT_FALSE(recordingViewModel.handsFreeActive());
    EXPECT_EQ(lastEventParam(QStringLiteral("end_asr"), QStringLiteral("type")), QStringLiteral("click-stop"));
}

// The new device may be slow to deliver: with the key held the resumed recording is restarted at
// 6 s and 12 s and waited on twice more; without, restarted once. Then the no-audio failure.
TEST_F(DeviceSwitchTest, SilentNewDeviceFailsLaterThanAnOrdinaryStart)
{
    struct Case
    {
        const char *name;
        bool held;
        double failsAfter;
    };
    for (const Case &c : {Case{"key held", true, 22}, Case{"hands-free, key released", false, 12}}) {
        SCOPED_TRACE(c.name);
        const qsizetype rowsBefore = failureRows().size();
        press();
        if (!c.held) {
            state().handsFreeActive = true;
            release();
        }
        speak(1);
        interrupt();
        complete();
        ASSERT_TRUE(state().isRecording);
        clock->advance(c.failsAfter - 0.1);
        EXPECT_TRUE(state().isRecording);
        EXPECT_EQ(failureRows().size(), rowsBefore);
        clock->advance(0.1);
        EXPECT_FALSE(state().isRecording);
        ASSERT_EQ(failureRows().size(), rowsBefore + 1);
        EXPECT_EQ(failureRows().first().fullText, localizedString(QStringLiteral("app_input_device_no_audio")));
        state().handsFreeActive = false;
        release();
    }
}

TEST_F(DeviceSwitchTest, SecondInterruptionDuringASwitchChangesNothing)
{
    press();
    speak(1);
    interrupt();
    const bool resume = state().shouldResumeAfterDeviceSwitch;
    deviceSwitch().handleDeviceSwitchBegin(QStringLiteral("Other"), DictationRig::clip(1));
    EXPECT_EQ(state().shouldResumeAfterDeviceSwitch, resume);
    EXPECT_TRUE(failureRows().isEmpty());
    EXPECT_EQ(state().pendingEndASR.size(), 1);
}

TEST_F(DeviceSwitchTest, ShortSegmentLeavesOneFailureRowAndTheRecordingStillResumes)
{
    press();
    const QString first = requestID();
    speak(0.2);
    interrupt();
    EXPECT_EQ(failureMessages(), QStringList{localizedString(QStringLiteral("roda_dashboard_recording_below_threshold"))});
    EXPECT_EQ(failureRows().first().context.requestID, first);
    EXPECT_FALSE(state().dictationMetrics.contains(first));
    EXPECT_FALSE(state().suppressedResultRequestIDs.contains(first));
    complete();
    EXPECT_TRUE(state().isRecording);
    EXPECT_NE(requestID(), first);
}

TEST_F(DeviceSwitchTest, ResumedDictationKeepsItsTargetOnlyWhileThatApplicationRuns)
{
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForFinished());
    const qint32 gonePid = qint32(gone.processId());
    const RunningApplication terminal{77, QStringLiteral("terminal"), QStringLiteral("Terminal"), std::nullopt};
    const RunningApplication self{qint32(QCoreApplication::applicationPid()), QStringLiteral("vendral"),
                                  QStringLiteral("Vendral"), std::nullopt};
    struct Case
    {
        const char *name;
        RunningApplication target;
        RunningApplication frontAtResume;
        std::optional<RunningApplication> resumedTarget;
    };
    const RunningApplication running{1, QStringLiteral("init"), QStringLiteral("Init"), std::nullopt};
    const RunningApplication quit{gonePid, QStringLiteral("quit"), QStringLiteral("Quit"), std::nullopt};
    const Case cases[] = {
        {"target still runs", running, terminal, running},
        {"target quit", quit, terminal, terminal},
        {"target quit, this program in front", quit, self, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        windows.frontmost = c.target;
        press();
        speak(1);
        interrupt();
        windows.frontmost = c.frontAtResume;
        complete();
        ASSERT_TRUE(state().isRecording);
        EXPECT_EQ(state().dictationTargetApplication, c.resumedTarget);
        EXPECT_EQ(state().activeRequest->targetApp, c.resumedTarget);
        speak(1);
        release();
    }
}

TEST_F(DeviceSwitchTest, InputSourceChangeToAnotherDeviceStopsTheRecording)
{
    struct Case
    {
        const char *name;
        std::optional<QString> from;
        std::optional<QString> to;
        bool stops;
    };
    const Case cases[] = {
        {"same device", microphoneUID, microphoneUID, false},
        {"to another device", microphoneUID, QStringLiteral("usb"), true},
        {"to the system default", microphoneUID, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        noticeToast.notices.clear();
        press();
        speak(1);
        deviceSwitch().handleAppInputSourceChanged(inputChange(c.from, c.to));
        EXPECT_EQ(state().isRecording, !c.stops);
        if (!c.stops) {
            EXPECT_TRUE(noticeToast.notices.isEmpty());
            release();
            continue;
        }
        EXPECT_EQ(recordingViewModel.status(), RecordingStatus::transcribing());
        ASSERT_EQ(noticeToast.notices.size(), 1);
        EXPECT_EQ(noticeToast.notices.first().text,
                  localizedString(QStringLiteral("app_recording_stopped_due_to_input_device_switch")));
        EXPECT_EQ(noticeToast.notices.first().anchoringFrame, capsulePanel.visibleFrame());
        EXPECT_EQ(noticeToast.notices.first().duration, 2.2);
        // The key is still held; its release is swallowed.
        EXPECT_TRUE(state().ignoreNextHotkeyUp);
        release();
        EXPECT_FALSE(state().ignoreNextHotkeyUp);
        EXPECT_TRUE(failureRows().isEmpty());
    }
}

// A quit can land at any moment of a switch: while the capture rebuilds on the new device, right
// after it has reported the cut (its reports still queued), while the segment is processed and the
// new device still opens, or once recording has resumed on it. What was spoken before the quit is
// kept as offline copies, each piece once, and nothing records after the quit.
TEST_F(DeviceSwitchTest, QuitDuringASwitchKeepsWhatWasSpokenOffline)
{
    enum class Moment {
        captureRebuilding,
        cutReported,
        segmentProcessing,
        resumed
    };
    struct Case
    {
        const char *name;
        Moment moment;
        QList<double> kept; // seconds of each offline copy, in order of length
    };
    const Case cases[] = {
        {"the capture rebuilds on the new device", Moment::captureRebuilding, {1.0}},
        {"the capture has reported the cut", Moment::cutReported, {1.0}},
        {"the segment is processed, the new device still opens", Moment::segmentProcessing, {1.0}},
        {"recording resumed on the new device", Moment::resumed, {0.8, 1.0}},
    };
    const QString usbUID = QStringLiteral("usb");
    microphone.addDevice(usbUID, QStringLiteral("USB Microphone"),
                         AudioCaptureFormat{16000, 1, AudioCaptureFormat::SampleType::Int16},
                         FakeAudioCaptureBackend::sine(660, 0.5));
    using std::chrono::milliseconds;
    audioController->setTiming({.configurationChangeDelay = milliseconds(30),
                                .reconfigurationFinishDelay = milliseconds(10),
                                .recoveryDelays = {milliseconds(20)},
                                .engineReleaseGracePeriod = milliseconds(50)});
    // Nothing is recognised before the quit's stop: what is still being processed then is kept.
    const QString presign = QStringLiteral("/agent-asr/storage/presign");
    service().holdAnswers("POST", presign);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        coordinator().start(); // each quit stops it
        audioController->setPreferredInputDevice(std::nullopt);
        const QList<QUuid> keptBefore = offlineStore->items().keys();
        const qsizetype rowsBefore = failureRows().size();
        bool quitLanded = false;
        const auto quit = [&] {
            stop().stopForQuit();
            quitLanded = true;
        };
        // The capture's completion report, forwarded to the coordinator as the moment needs.
        const std::function<void()> reportCompletion = audioController->onDeviceSwitchCompleted;
        bool completionHeld = false;
        audioController->onDeviceSwitchCompleted = [&] {
            if (c.moment == Moment::segmentProcessing) {
                completionHeld = true;
                return;
            }
            reportCompletion();
            if (c.moment == Moment::cutReported)
                quit();
        };

        press();
        const QString first = requestID();
        speak(1);
        // The user picks the USB microphone: the capture rebuilds on it under the recording.
        ASSERT_TRUE(audioController->setPreferredInputDevice(usbUID));
        microphone.announceConfigurationChange();
        switch (c.moment) {
        case Moment::captureRebuilding:
            quit();
            break;
        case Moment::cutReported:
            ASSERT_TRUE(waitFor([&] { return quitLanded; }));
            break;
        case Moment::segmentProcessing:
            ASSERT_TRUE(waitFor([&] { return state().deviceSwitchInProgress && completionHeld; }));
            ASSERT_TRUE(state().deviceSwitchTranscriptionTask.isActive());
            quit();
            reportCompletion();
            break;
        case Moment::resumed:
            ASSERT_TRUE(waitFor([&] { return state().isRecording && requestID() != first; }));
            speak(0.8);
            quit();
            break;
        }
        // What the capture still reports arrives while the quit waits for the dictations.
        ASSERT_TRUE(waitFor([&] { return !audioController->isDeviceSwitching() && !state().deviceSwitchInProgress; }));
        EXPECT_FALSE(state().isRecording) << "nothing records after the quit";
        EXPECT_FALSE(audioController->isRecording());
        coordinator().stop();
        finishProcessing();
        audioController->onDeviceSwitchCompleted = reportCompletion;

        QList<double> kept;
        for (const OfflineTranscriptionItem &item : offlineStore->items()) {
            if (!keptBefore.contains(item.id))
                kept.append(item.duration);
        }
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept.size(), c.kept.size());
        for (qsizetype i = 0; i < std::min(kept.size(), c.kept.size()); ++i)
            EXPECT_NEAR(kept[i], c.kept[i], 0.01);
        EXPECT_EQ(failureRows().size(), rowsBefore + c.kept.size()) << "a failure row for each kept copy, no other";
    }
    service().releaseAnswers("POST", presign);
}

} // namespace

// stop() (sign-out, quit) ends the switch too: the segment's processing, still waiting on the
// service, is cancelled and keeps its recording offline, and no recording resumes afterwards.
TEST_F(DeviceSwitchTest, StopCancelsARunningDeviceSwitch)
{
    const QString presign = QStringLiteral("/agent-asr/storage/presign");
    service().holdAnswers("POST", presign);
    press();
    speak(1);
    interrupt();
    ASSERT_TRUE(state().deviceSwitchTranscriptionTask.isActive());
    ASSERT_TRUE(waitFor([&] { return service().heldAnswers("POST", presign) > 0; }));

    coordinator().stop();
    ASSERT_TRUE(waitFor([&] { return !state().deviceSwitchTranscriptionTask.isActive(); }));
    EXPECT_EQ(offlineStore->items().size(), 1);
    EXPECT_FALSE(state().deviceSwitchInProgress);
    EXPECT_FALSE(audioController->isDeviceSwitching());

    complete();
    EXPECT_FALSE(state().isRecording);
    EXPECT_FALSE(audioController->isRecording());
    service().releaseAnswers("POST", presign);
}
