#include "async/Error.h"
#include "tests/audio/AudioCaptureHarness.h"
#include "tests/audio/AudioCaptureSignal.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include <gtest/gtest.h>

namespace {

const QString usb = QStringLiteral("usb");

// A harness whose user chose a USB microphone (44.1 kHz int16 stereo, a 1000 Hz sine).
struct ManualHarness : AudioCaptureHarness
{
    ManualHarness()
    {
        backend.addDevice(usb, QStringLiteral("USB Microphone"), {44100, 2, AudioCaptureFormat::SampleType::Int16},
                          FakeAudioCaptureBackend::sine(1000, 0.5));
        EXPECT_TRUE(controller->setPreferredInputDevice(usb));
    }
};

int errorCodeOfStart(AudioCaptureController &controller)
{
    try {
        controller.startRecordingInternal(false);
    } catch (const async::Error &error) {
        EXPECT_EQ(error.domain(), AudioCaptureController::errorDomain);
        return error.code();
    }
    return 0;
}

} // namespace

TEST(ManualCaptureTest, TheChosenDeviceIsRecordedAndTheDefaultInputIsNotTouched)
{
    ManualHarness harness;
    AudioCaptureController &controller = *harness.controller;
    LogCapture log;
    controller.startRecordingInternal(false);
    EXPECT_EQ(controller.captureState(), AudioCaptureState::Recording);
    harness.backend.play(44100);
    ASSERT_TRUE(testsupport::waitFor([&] { return harness.firstSamples == 1; }));
    const std::optional<RecordedClip> clip = controller.stopRecording();

    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate, 16000);
    EXPECT_EQ(clip->channelCount, 1);
    EXPECT_NEAR(clip->duration, 1.0, 0.002);
    EXPECT_NEAR(audiosignal::frequency(audiosignal::fromPCM16(clip->pcmData), 16000, 100), 1000, 2);
    EXPECT_EQ(harness.backend.device(QStringLiteral("mic"))->startAttempts, 0);
    EXPECT_EQ(harness.backend.runningStreamCount(), 0);
    const QString text = log.messages(audioCategory).join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Manual capture session prepared for device: USB Microphone")));
    EXPECT_TRUE(text.contains(QStringLiteral("Manual capture recording started")));
    EXPECT_TRUE(text.contains(QStringLiteral("Configured audio converter: 44100.0 Hz, 2 ch")));
}

TEST(ManualCaptureTest, AChosenDeviceThatIsGoneFailsTheStartWithoutFallingBack)
{
    ManualHarness harness;
    LogCapture log;
    harness.backend.removeDevice(usb);
    EXPECT_EQ(errorCodeOfStart(*harness.controller), -11);
    EXPECT_TRUE(
        log.messages(audioCategory).join('\n').contains(QStringLiteral("Preferred manual capture device not found. uid=usb")));
    EXPECT_EQ(harness.backend.device(QStringLiteral("mic"))->startAttempts, 0);
    EXPECT_FALSE(harness.controller->isRecording());
}

TEST(ManualCaptureTest, AChosenDeviceThatDoesNotStartFailsTheStart)
{
    ManualHarness harness;
    harness.backend.failNextStarts(usb, 1);
    EXPECT_EQ(errorCodeOfStart(*harness.controller), -12);
    EXPECT_FALSE(harness.controller->isRecording());
    EXPECT_EQ(harness.controller->captureState(), AudioCaptureState::Prepared);
    EXPECT_EQ(errorCodeOfStart(*harness.controller), 0); // the next start works
}

TEST(ManualCaptureTest, AConfigurationChangeOnlyTellsTheOwner)
{
    ManualHarness harness;
    AudioCaptureController &controller = *harness.controller;
    LogCapture log;
    controller.startRecordingInternal(false);
    harness.backend.play(22050);
    harness.backend.announceConfigurationChange();
    EXPECT_EQ(harness.deviceChanges.size(), 1);
    EXPECT_TRUE(log.messages(audioCategory)
                    .join('\n')
                    .contains(QStringLiteral("Ignoring AVAudioEngine configuration change while using explicit manual capture")));
    EXPECT_TRUE(controller.isRecording());
    EXPECT_FALSE(controller.isDeviceSwitching());
    harness.backend.play(22050);
    const std::optional<RecordedClip> clip = controller.stopRecording();
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->duration, 1.0, 0.002);
}

TEST(ManualCaptureTest, AChosenDeviceThatVanishesKeepsItsAudioAndFailsLaterStarts)
{
    ManualHarness harness;
    AudioCaptureController &controller = *harness.controller;
    controller.startRecordingInternal(false);
    harness.backend.play(22050);
    harness.backend.removeDevice(usb);
    harness.backend.play(22050); // goes nowhere
    const std::optional<RecordedClip> clip = controller.stopRecording();
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->duration, 0.5, 0.002);
    EXPECT_EQ(errorCodeOfStart(controller), -11);
}
