#include "async/Error.h"
#include "audio/AudioFormatConverter.h"
#include "audio/WAVData.h"
#include "tests/audio/AudioCaptureHarness.h"
#include "tests/audio/AudioCaptureSignal.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

TEST(AudioCaptureControllerTest, ARecordingReportsChunksFirstSampleAndLevelsAndEndsInItsClip)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    controller.startRecordingInternal(false);
    EXPECT_TRUE(controller.isRecording());
    EXPECT_EQ(controller.captureState(), AudioCaptureState::Recording);

    harness.backend.play(48000);
    ASSERT_TRUE(
        testsupport::waitFor([&] { return harness.firstSamples == 1 && harness.levels.size() == harness.chunks.size(); }));
    harness.backend.play(24000);
    ASSERT_TRUE(testsupport::waitFor([&] { return harness.collectedPCM().size() > 2 * 23900; }));
    const std::optional<RecordedClip> clip = controller.stopRecording();

    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate, 16000);
    EXPECT_EQ(clip->channelCount, 1);
    EXPECT_EQ(clip->pcmData, harness.collectedPCM());
    EXPECT_EQ(clip->wavData, makeWAVData(clip->pcmData, 16000, 1));
    EXPECT_NEAR(clip->duration, 1.5, 0.002);
    const std::vector<float> samples = audiosignal::fromPCM16(clip->pcmData);
    EXPECT_NEAR(audiosignal::frequency(samples, 16000, 100), 440, 1);
    EXPECT_NEAR(audiosignal::amplitude(samples, 100), 0.5 * 1.2, 0.01); // the recording gain
    EXPECT_EQ(harness.firstSamples, 1);
    ASSERT_FALSE(harness.levels.isEmpty());
    EXPECT_NEAR(harness.levels.back(), 0.5 / std::sqrt(2.0), 0.01); // before the gain
    EXPECT_FALSE(controller.isRecording());
    EXPECT_EQ(controller.captureState(), AudioCaptureState::Inactive);
    EXPECT_EQ(harness.backend.runningStreamCount(), 0);

    const qsizetype reported = harness.chunks.size();
    harness.backend.play(4800);
    harness.settle();
    EXPECT_EQ(harness.chunks.size(), reported);
}

TEST(AudioCaptureControllerTest, EachFreshRecordingHasItsOwnFirstSampleAndAudio)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    for (int recording = 1; recording <= 2; ++recording) {
        controller.startRecordingInternal(false);
        harness.backend.play(9600);
        ASSERT_TRUE(testsupport::waitFor([&] { return harness.firstSamples == recording; }));
        const std::optional<RecordedClip> clip = controller.stopRecording();
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->duration, 0.2, 0.002);
    }
}

TEST(AudioCaptureControllerTest, AudioStillQueuedAtTheStopReachesBothTheChunksAndTheClip)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    controller.startRecordingInternal(false);
    harness.backend.play(4800); // converted, not yet handed to the main thread
    const std::optional<RecordedClip> clip = controller.stopRecording();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->pcmData.size(), 2 * (1600 - 5)); // a tenth of a second, less the filter's lag
    EXPECT_EQ(harness.collectedPCM(), clip->pcmData);
}

TEST(AudioCaptureControllerTest, A16kHzMonoFileIsRecordedSampleForSample)
{
    QByteArray pcm;
    for (int i = 0; i < 8000; ++i) {
        char bytes[2];
        qToLittleEndian(qint16((i * 7919) % 40000 - 20000), bytes);
        pcm.append(bytes, 2);
    }
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("speech.wav")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(makeWAVData(pcm, 16000, 1));
    file.close();
    AudioCaptureHarness harness;
    harness.backend.addDevice(QStringLiteral("file"), QStringLiteral("File"), {16000, 1, AudioCaptureFormat::SampleType::Int16},
                              FakeAudioCaptureBackend::pcmFile(file.fileName()));
    harness.backend.setDefaultDevice(QStringLiteral("file"));
    AudioCaptureController &controller = *harness.controller;

    controller.startRecordingInternal(false);
    harness.backend.play(8000 + AudioFormatConverter::halfTaps); // the filter lags by halfTaps samples
    const std::optional<RecordedClip> clip = controller.stopRecording();
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->pcmData.size(), pcm.size());
    for (qsizetype offset = 0; offset < pcm.size(); offset += 2) {
        const float sample = float(qFromLittleEndian<qint16>(pcm.constData() + offset)) / 32768.0f;
        ASSERT_EQ(qFromLittleEndian<qint16>(clip->pcmData.constData() + offset),
                  PCMBufferCollector::convertSample(sample, AudioCaptureController::inputGain))
            << "at sample " << offset / 2;
    }
}

TEST(AudioCaptureControllerTest, StopsWithoutARecordingOrAudio)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    EXPECT_FALSE(controller.stopRecording());

    controller.startRecordingInternal(false);
    EXPECT_NO_THROW(controller.startRecordingInternal(false)); // during a recording: nothing
    EXPECT_FALSE(controller.makeClipSnapshot());
    const std::optional<RecordedClip> clip = controller.stopRecording();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->wavData.size(), 44);
    EXPECT_TRUE(clip->pcmData.isEmpty());
    EXPECT_EQ(clip->duration, 0.0);
    EXPECT_FALSE(controller.stopRecording());
}

TEST(AudioCaptureControllerTest, ASnapshotHoldsTheAudioSoFarAndTheRecordingGoesOn)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    controller.startRecordingInternal(false);
    harness.backend.play(24000);
    // Taken at once, behind the audio converted so far.
    const std::optional<RecordedClip> snapshot = controller.makeClipSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_NEAR(snapshot->duration, 0.5, 0.002);
    EXPECT_TRUE(controller.isRecording());

    harness.backend.play(24000);
    const std::optional<RecordedClip> clip = controller.stopRecording();
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->duration, 1.0, 0.002);
    EXPECT_TRUE(clip->pcmData.startsWith(snapshot->pcmData));
}

TEST(AudioCaptureControllerTest, ACancelledRecordingLeavesNoClipAndReportsNothingMore)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    controller.startRecordingInternal(false);
    harness.backend.play(4800);
    controller.cancelRecording();
    harness.settle();
    EXPECT_TRUE(harness.chunks.isEmpty()); // the queued audio was dropped with the recording
    EXPECT_FALSE(controller.isRecording());
    EXPECT_EQ(controller.captureState(), AudioCaptureState::Inactive);
    EXPECT_FALSE(controller.makeClipSnapshot());
    EXPECT_FALSE(controller.stopRecording());
}

TEST(AudioCaptureControllerTest, WithoutAnyInputDeviceAStartFailsAsNotReady)
{
    AudioCaptureHarness harness;
    harness.backend.removeDevice(QStringLiteral("mic"));
    try {
        harness.controller->startRecordingInternal(false);
        FAIL() << "the start succeeded";
    } catch (const async::Error &error) {
        EXPECT_EQ(error.domain(), AudioCaptureController::errorDomain);
        EXPECT_EQ(error.code(), -1);
        EXPECT_EQ(error.localizedDescription(), "Audio engine not ready");
    }
    EXPECT_FALSE(harness.controller->isRecording());
}

TEST(AudioCaptureControllerTest, StoppedStreamsAreReleasedTogetherAfterTheGracePeriod)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    LogCapture log;
    controller.startRecordingInternal(false);
    controller.stopRecording();
    controller.startRecordingInternal(false);
    controller.stopRecording();
    ASSERT_TRUE(testsupport::waitFor([&] { return log.messages(audioCategory).join('\n').contains("release completed"); }));
    const QStringList releases = log.messages(audioCategory).filter(QStringLiteral("Deferred audio engine release completed"));
    ASSERT_EQ(releases.size(), 1);
    EXPECT_TRUE(releases.front().startsWith(QStringLiteral("[AudioCaptureController.retainEngineForDeferredRelease():")));
}

TEST(AudioCaptureControllerTest, APreferredDeviceIsKeptOnlyWhenAnInputHasIt)
{
    struct Case
    {
        const char *name;
        std::optional<QString> before;
        std::optional<QString> requested;
        bool accepted;
        std::optional<QString> after;
    };
    const QString usb = QStringLiteral("usb");
    for (const Case &c : {Case{"the current one padded", usb, QStringLiteral("  usb\n"), true, usb},
                          Case{"an unknown one", usb, QStringLiteral("gone"), false, std::nullopt},
                          Case{"none", usb, std::nullopt, true, std::nullopt},
                          Case{"a present one", std::nullopt, QStringLiteral("mic"), true, QStringLiteral("mic")}}) {
        SCOPED_TRACE(c.name);
        AudioCaptureHarness harness;
        harness.backend.addDevice(usb, QStringLiteral("USB Microphone"), AudioCaptureHarness::micFormat,
                                  FakeAudioCaptureBackend::sine(440, 0.5));
        AudioCaptureController &controller = *harness.controller;
        controller.setPreferredInputDevice(c.before);
        EXPECT_EQ(controller.setPreferredInputDevice(c.requested), c.accepted);
        EXPECT_EQ(controller.preferredInputDeviceUID(), c.after);
    }
}

TEST(AudioCaptureControllerTest, APreferenceChangeTearsDownAPreparedIdleStream)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    // Two refused starts: the start fails, and the recovery then prepares the default input.
    harness.backend.failNextStarts(QStringLiteral("mic"), 2);
    EXPECT_THROW(controller.startRecordingInternal(false), async::Error);
    ASSERT_TRUE(testsupport::waitFor([&] { return controller.captureState() == AudioCaptureState::Prepared; }));
    EXPECT_EQ(harness.backend.runningStreamCount(), 1);

    EXPECT_TRUE(controller.setPreferredInputDevice(std::nullopt));
    EXPECT_EQ(controller.captureState(), AudioCaptureState::Inactive);
    EXPECT_EQ(harness.backend.runningStreamCount(), 0);
}

TEST(AudioCaptureControllerTest, ThresholdsReachTheDetector)
{
    AudioCaptureHarness harness;
    harness.controller->updateVADConfiguration({0.7f, 0.2f, 0.5, 1.25});
    EXPECT_EQ(harness.vad.configuration(), (VADConfiguration{0.7f, 0.2f, 0.5, 1.25}));
}

// The audio thread delivers while the main thread takes snapshots and stops: every snapshot is a
// prefix of the clip, and the clip holds exactly the reported chunks, the last ones included.
TEST(AudioCaptureControllerThreadsTest, TheAudioThreadAndTheMainThreadMeetOnlyUnderTheTapsLock)
{
    AudioCaptureHarness harness;
    AudioCaptureController &controller = *harness.controller;
    controller.startRecordingInternal(false);
    QList<RecordedClip> snapshots;
    std::optional<RecordedClip> clip;
    harness.backend.play(96000, 480, [&] {
        for (int i = 0; i < 50; ++i) {
            if (std::optional<RecordedClip> snapshot = controller.makeClipSnapshot())
                snapshots.append(*snapshot);
            QCoreApplication::processEvents();
        }
        clip = controller.stopRecording();
    });
    harness.settle();
    ASSERT_TRUE(clip);
    EXPECT_LE(clip->duration, 2.0);
    EXPECT_EQ(clip->pcmData, harness.collectedPCM());
    for (const RecordedClip &snapshot : std::as_const(snapshots))
        ASSERT_TRUE(clip->pcmData.startsWith(snapshot.pcmData));
}
