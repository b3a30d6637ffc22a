#include "async/Error.h"
#include "tests/audio/AudioCaptureHarness.h"
#include "tests/audio/AudioCaptureSignal.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include <gtest/gtest.h>

namespace {

const QString mic = QStringLiteral("mic");
const AudioCaptureFormat cdFormat{44100, 1, AudioCaptureFormat::SampleType::Int16};

// The log lines without their "[File.function:line] " prefix.
QStringList messages(const LogCapture &log)
{
    QStringList lines = log.messages(audioCategory);
    for (QString &line : lines)
        line = line.mid(line.indexOf(QStringLiteral("] ")) + 2);
    return lines;
}

// The default input refuses its next two starts: the start fails and the recovery prepares it.
void prepareByRecovery(AudioCaptureHarness &harness)
{
    harness.backend.failNextStarts(mic, 2);
    EXPECT_THROW(harness.controller->startRecordingInternal(false), async::Error);
    ASSERT_TRUE(testsupport::waitFor([&] { return harness.controller->captureState() == AudioCaptureState::Prepared; }));
}

} // namespace

TEST(CaptureRecoveryTest, AFormatChangeDuringARecordingResumesIntoTheSameClip)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    LogCapture log;
    controller.startRecordingInternal(false);
    harness.backend.play(48000);

    harness.backend.changeFormat(mic, cdFormat);
    EXPECT_TRUE(controller.isDeviceSwitching());
    ASSERT_TRUE(testsupport::waitFor([&] { return harness.switchesCompleted == 1; }));
    EXPECT_FALSE(controller.isDeviceSwitching());
    EXPECT_TRUE(controller.isRecording());
    EXPECT_EQ(harness.deviceChanges, (QList<std::optional<QString>>{QStringLiteral("Built-in Microphone")}));
    ASSERT_EQ(harness.interruptions.size(), 1);
    ASSERT_TRUE(harness.interruptions.front());
    EXPECT_NEAR(harness.interruptions.front()->duration, 1.0, 0.002);
    EXPECT_TRUE(messages(log).contains(QStringLiteral("Preserved 1.0s of audio before reconfiguration")));
    EXPECT_TRUE(messages(log).contains(QStringLiteral("Restoring recording after device change")));

    harness.backend.play(44100);
    const std::optional<RecordedClip> clip = controller.stopRecording();
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->duration, 2.0, 0.003);
    EXPECT_TRUE(clip->pcmData.startsWith(harness.interruptions.front()->pcmData));
    const std::vector<float> resumed = audiosignal::fromPCM16(clip->pcmData.mid(clip->pcmData.size() / 2));
    EXPECT_NEAR(audiosignal::frequency(resumed, 16000, 100), 440, 1);
    EXPECT_EQ(harness.firstSamples, 1); // a resumed recording has no second first sample
}

TEST(CaptureRecoveryTest, AFormatChangeWhileIdleRebuildsAtTheNextStart)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    prepareByRecovery(harness);
    LogCapture log;
    harness.backend.changeFormat(mic, cdFormat);
    EXPECT_EQ(harness.deviceChanges.size(), 1);
    EXPECT_EQ(controller.captureState(), AudioCaptureState::Prepared); // an idle stream is left alone
    EXPECT_EQ(messages(log), QStringList{QStringLiteral("Audio configuration change detected")});

    controller.startRecordingInternal(false);
    EXPECT_TRUE(messages(log).contains(
        QStringLiteral("Format mismatch detected: cached=48000.0Hz, hw=44100.0Hz \u2014 rebuilding engine")));
    harness.backend.play(44100);
    const std::optional<RecordedClip> clip = controller.stopRecording();
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->duration, 1.0, 0.002);
    EXPECT_NEAR(audiosignal::frequency(audiosignal::fromPCM16(clip->pcmData), 16000, 100), 440, 1);
}

TEST(CaptureRecoveryTest, AFailedStartIsRetriedThreeTimes)
{
    struct Case
    {
        const char *name;
        int refusedStarts;
        QStringList recoveryLines;
        AudioCaptureState finalState;
    };
    const QString attempt = QStringLiteral("Recovery attempt %1");
    for (const Case &c :
         {Case{
              "the second retry starts", 3, {attempt.arg(1), attempt.arg(2), "Recovery successful"}, AudioCaptureState::Prepared},
          Case{"every retry fails",
               10,
               {attempt.arg(1), attempt.arg(2), attempt.arg(3), "Audio recovery failed after all attempts"},
               AudioCaptureState::Inactive}}) {
        SCOPED_TRACE(c.name);
        AudioCaptureHarness harness;
        AudioCaptureController &controller = *harness.controller;
        LogCapture log;
        harness.backend.failNextStarts(mic, c.refusedStarts);
        try {
            controller.startRecordingInternal(false);
            ADD_FAILURE() << "the start succeeded";
        } catch (const async::Error &error) {
            EXPECT_EQ(error.code(), -2);
            EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("Failed to start engine: ")));
        }
        EXPECT_TRUE(controller.isRecoveryInProgress());
        ASSERT_TRUE(testsupport::waitFor([&] { return !controller.isRecoveryInProgress(); }));
        const QStringList recovery = messages(log).filter(QRegularExpression(QStringLiteral("^(Recovery|Audio recovery)")));
        EXPECT_EQ(recovery, c.recoveryLines);
        EXPECT_EQ(controller.captureState(), c.finalState);
        EXPECT_FALSE(controller.isRecording());
    }
}

TEST(CaptureRecoveryTest, AVanishedDefaultInputInterruptsTheRecordingWithItsAudio)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    LogCapture log;
    controller.startRecordingInternal(false);
    harness.backend.play(24000);

    harness.backend.removeDevice(mic);
    ASSERT_TRUE(testsupport::waitFor([&] { return harness.switchesCompleted == 1; }));
    EXPECT_FALSE(controller.isRecording());
    EXPECT_FALSE(controller.isDeviceSwitching());
    EXPECT_EQ(controller.captureState(), AudioCaptureState::Inactive);
    EXPECT_EQ(harness.deviceChanges, (QList<std::optional<QString>>{std::nullopt}));
    ASSERT_EQ(harness.interruptions.size(), 1);
    ASSERT_TRUE(harness.interruptions.front());
    EXPECT_NEAR(harness.interruptions.front()->duration, 0.5, 0.002);
    EXPECT_TRUE(messages(log).contains(QStringLiteral("Failed to restore recording: Audio engine not ready")));
}

TEST(CaptureRecoveryTest, ANewDefaultInputTakesOverTheRecording)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    harness.backend.addDevice(QStringLiteral("usb"), QStringLiteral("USB Microphone"), cdFormat,
                              FakeAudioCaptureBackend::sine(1000, 0.5));
    controller.startRecordingInternal(false);
    harness.backend.play(24000);
    harness.backend.setDefaultDevice(QStringLiteral("usb"));
    ASSERT_TRUE(testsupport::waitFor([&] { return harness.switchesCompleted == 1; }));
    EXPECT_EQ(harness.deviceChanges, (QList<std::optional<QString>>{QStringLiteral("USB Microphone")}));
    ASSERT_TRUE(controller.isRecording());

    harness.backend.play(44100);
    const std::optional<RecordedClip> clip = controller.stopRecording();
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->duration, 1.5, 0.003);
    const std::vector<float> samples = audiosignal::fromPCM16(clip->pcmData);
    const std::vector<float> before(samples.begin(), samples.begin() + 7900);
    const std::vector<float> after(samples.begin() + 8100, samples.end());
    EXPECT_NEAR(audiosignal::frequency(before, 16000, 100), 440, 1);
    EXPECT_NEAR(audiosignal::frequency(after, 16000, 100), 1000, 2);
}

TEST(CaptureRecoveryTest, WithoutAutoRestoreARunningRecordingIsLeftToTheCoordinator)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    controller.setShouldAutoRestoreAfterDeviceChange(false);
    LogCapture log;
    controller.startRecordingInternal(false);
    harness.backend.announceConfigurationChange();
    harness.settle();
    EXPECT_TRUE(controller.isRecording());
    EXPECT_FALSE(controller.isDeviceSwitching());
    EXPECT_TRUE(
        messages(log).contains(QStringLiteral("Skip engine reconfiguration during active recording (managed by coordinator)")));
    harness.backend.play(16000);
    const std::optional<RecordedClip> clip = controller.stopRecording();
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->duration, 1.0 / 3, 0.002);
}

// The coordinator restarts a recording while a reconfiguration waits for its rebuild; a change
// then is deferred and replayed, and the switch completes only after the replay.
TEST(CaptureRecoveryTest, AChangeDuringAPendingReconfigurationIsReplayedAfterIt)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    LogCapture log;
    controller.startRecordingInternal(false);
    harness.backend.play(24000);
    harness.backend.announceConfigurationChange();
    ASSERT_FALSE(controller.isRecording()); // torn down, waiting for the rebuild
    controller.startRecordingInternal(false);
    harness.backend.announceConfigurationChange();
    EXPECT_TRUE(controller.isDeviceSwitching());

    ASSERT_TRUE(testsupport::waitFor([&] { return harness.switchesCompleted == 1; }));
    // The restarted recording had no audio yet (the tap drops it while a rebuild waits), so the
    // replay hands over no second snapshot.
    EXPECT_EQ(harness.interruptions.size(), 1);
    EXPECT_TRUE(messages(log).contains(QStringLiteral("Processing deferred configuration change")));
    EXPECT_FALSE(controller.isDeviceSwitching());
    EXPECT_TRUE(controller.isRecording());
    harness.settle();
    EXPECT_EQ(harness.switchesCompleted, 1);
}

// A change during a recording while the recovery chain runs is refused (nothing would replay it);
// the switch flag must not stay set, or every later stop and cancel would leave the tap alone.
// The recovery then finds the stream recording and leaves it be.
TEST(CaptureRecoveryTest, ARefusedSwitchDoesNotLeaveTheSwitchingFlagSet)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    LogCapture log;
    harness.backend.failNextStarts(mic, 1); // the set-up's start fails, the start's own retry works
    controller.startRecordingInternal(false);
    ASSERT_TRUE(controller.isRecording());
    ASSERT_TRUE(controller.isRecoveryInProgress());

    harness.backend.announceConfigurationChange();
    EXPECT_FALSE(controller.isDeviceSwitching());
    EXPECT_TRUE(messages(log).contains(
        QStringLiteral("Reconfiguration already in progress, will re-trigger after current one completes")));

    ASSERT_TRUE(testsupport::waitFor([&] { return !controller.isRecoveryInProgress(); }));
    EXPECT_TRUE(controller.isRecording());
    harness.backend.play(16000);
    const std::optional<RecordedClip> clip = controller.stopRecording();
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->duration, 1.0 / 3, 0.002);
    EXPECT_EQ(controller.captureState(), AudioCaptureState::Inactive);
    EXPECT_EQ(harness.switchesCompleted, 0);
}
