#include "audio/AudioCaptureController.h"
#include "audio/VoiceActivityDetector.h"
#include "audio/WAVData.h"
#include "platform/linux/PulseAudioCaptureBackend.h"
#include "tests/audio/AudioCaptureSignal.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/WaitLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// A 440 Hz sine at half scale, 16 kHz mono, as a WAV file.
QByteArray sineWAV(int frames)
{
    QByteArray pcm;
    for (int frame = 0; frame < frames; ++frame) {
        const auto sample = qint16(std::lround(0.5 * 32767 * std::sin(2 * std::numbers::pi * 440 * frame / 16000.0)));
        char bytes[2];
        qToLittleEndian(sample, bytes);
        pcm.append(bytes, 2);
    }
    return makeWAVData(pcm, 16000, 1);
}

// The samples louder than a tenth of full scale, from the first to the last.
std::vector<float> loudPart(const std::vector<float> &samples)
{
    const auto loud = [](float sample) { return std::abs(sample) > 0.1f; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return first < last ? std::vector<float>(first, last) : std::vector<float>();
}

} // namespace

// The capture controller over the PulseAudio backend, on a private server whose virtual
// microphone hears what is played into its output; a sine of `sineFrames` frames to play.
class VirtualMicrophoneCaptureTest : public ::testing::Test
{
protected:
    static constexpr int sineFrames = 32000;

    void SetUp() override
    {
        for (const char *tool : {"pulseaudio", "pactl", "paplay"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << "needs " << tool << " (scripts/setup installs PulseAudio)";
        }
        microphone.emplace(environment);
        if (!microphone->started())
            GTEST_SKIP() << "the PulseAudio server with a virtual microphone did not start";
        QFile wav(wavPath());
        ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
        wav.write(sineWAV(sineFrames));
        wav.close();
        controller.emplace(backend, vad, RodaLogger(QStringLiteral("audio")),
                           AudioCaptureDeviceLookup{[this](const QString &uid) { return backend.openStream(uid) != nullptr; },
                                                    [this]() -> std::optional<QString> {
                                                        const std::unique_ptr<AudioCaptureStream> stream = backend.openStream(
                                                            std::nullopt);
                                                        return stream ? std::optional(stream->deviceName()) : std::nullopt;
                                                    }});
        controller->onPCMChunk = [this](const QByteArray &chunk) { streamed += chunk; };
    }

    QString wavPath() const { return folder.filePath(QStringLiteral("sine.wav")); }

    // Starts playing the sine into the microphone.
    void play() { player.start(QStringLiteral("paplay"), {QStringLiteral("--device=virt"), wavPath()}); }
    void waitUntilPlayed()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
        // All of it played, so at least that much captured.
        ASSERT_TRUE(QTest::qWaitFor([&] { return streamed.size() >= 2 * sineFrames; }, 20000));
    }

    // The system default input, then the same microphone chosen by its id.
    static inline const std::optional<QString> choices[] = {std::nullopt, QStringLiteral("virtmic")};

    TestEnvironment environment;
    std::optional<PulseAudioServer> microphone;
    QTemporaryDir folder;
    PulseAudioCaptureBackend backend;
    VoiceActivityDetector vad{VADConfiguration{0.6f, 0.4f, 0.3, 0.6}};
    std::optional<AudioCaptureController> controller;
    QProcess player;
    QByteArray streamed;
};

TEST_F(VirtualMicrophoneCaptureTest, WhatThePulseAudioMicrophoneHearsEndsInTheClip)
{
    for (const std::optional<QString> &choice : choices) {
        SCOPED_TRACE(choice.value_or(QStringLiteral("default input")).toStdString());
        ASSERT_TRUE(controller->setPreferredInputDevice(choice));
        streamed.clear();
        controller->startRecordingInternal(false);

        play();
        waitUntilPlayed();
        const std::optional<RecordedClip> clip = controller->stopRecording();

        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->sampleRate, 16000);
        const std::vector<float> heard = loudPart(audiosignal::fromPCM16(clip->pcmData));
        ASSERT_GT(heard.size(), 16000u) << "the microphone heard less than a second of the sine";
        EXPECT_NEAR(audiosignal::frequency(heard, 16000, 800), 440, 2);
        EXPECT_NEAR(audiosignal::amplitude(heard, 800), 0.5 * AudioCaptureController::inputGain, 0.05);
    }
}

// The dictation key goes down and the speech starts at once: the microphone opens at the press, so
// a tone that starts then is whole in the recording that starts once the hold is recognised, and
// the stream has it from its first chunk, reported once the start has returned (the owner opens
// the stream for it then). A press that comes to nothing keeps nothing and leaves no stream open.
TEST_F(VirtualMicrophoneCaptureTest, AToneFromThePressIsWholeInTheRecording)
{
    for (const std::optional<QString> &choice : choices) {
        SCOPED_TRACE(choice.value_or(QStringLiteral("default input")).toStdString());
        ASSERT_TRUE(controller->setPreferredInputDevice(choice));
        streamed.clear();
        controller->openForPendingHold();
        ASSERT_TRUE(controller->isHoldPending());
        controller->dropPendingHold();
        EXPECT_FALSE(controller->makeClipSnapshot().has_value());
        EXPECT_EQ(controller->captureState(), AudioCaptureState::Inactive);

        controller->openForPendingHold();
        play();
        // The recording starts only once the tone is well under way, as a hold is recognised
        // after the press.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::optional<RecordedClip> heard = controller->makeClipSnapshot();
                return heard && loudPart(audiosignal::fromPCM16(heard->pcmData)).size() > 1600;
            },
            20000));
        EXPECT_TRUE(streamed.isEmpty()) << "nothing goes out before the recording starts";
        controller->startRecordingInternal(false);
        EXPECT_TRUE(streamed.isEmpty()) << "a chunk was reported from inside the start";
        waitUntilPlayed();
        const std::optional<RecordedClip> clip = controller->stopRecording();

        ASSERT_TRUE(clip);
        EXPECT_GT(clip->leadIn, 0.1);
        const std::vector<float> heard = loudPart(audiosignal::fromPCM16(clip->pcmData));
        // Within 20 ms of the tone's length: without the press's audio, all that was heard before the
        // recording started (more than a tenth of a second here) would be missing.
        EXPECT_GE(heard.size(), size_t(sineFrames - 320)) << "the tone's start is missing";
        EXPECT_EQ(streamed, clip->pcmData);
    }
}

// The PulseAudio backend itself, on a private server with the virtual microphone.
class AudioCaptureVirtualMicrophoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PulseAudioServer::installed())
            GTEST_SKIP() << "needs pulseaudio (scripts/setup installs it)";
        server.emplace(environment);
        if (!server->started())
            GTEST_SKIP() << "the PulseAudio server with a virtual microphone did not start";
        backend.emplace();
    }

    TestEnvironment environment;
    std::optional<PulseAudioServer> server;
    std::optional<PulseAudioCaptureBackend> backend;
};

// A stream stopped before the server has made it (a tap of the dictation key on a busy machine)
// leaves nothing recording on the server once it is made.
TEST_F(AudioCaptureVirtualMicrophoneTest, AStreamStoppedAsItOpensLeavesNoStreamOnTheServer)
{
    const auto recording = [] { return PulseAudioServer::captureStreamCount(QCoreApplication::applicationPid()); };
    const std::unique_ptr<AudioCaptureStream> stopped = backend->openStream(std::nullopt);
    ASSERT_NE(stopped, nullptr);
    ASSERT_EQ(stopped->start(), std::nullopt);
    stopped->stop();

    // The server makes streams in the order asked: once a later one delivers audio, the stopped
    // one has been made too.
    const std::unique_ptr<AudioCaptureStream> later = backend->openStream(std::nullopt);
    ASSERT_NE(later, nullptr);
    std::atomic<bool> heard = false;
    later->setBufferHandler([&heard](const AudioCaptureBuffer &) { heard = true; });
    ASSERT_EQ(later->start(), std::nullopt);
    QProcess silence;
    silence.setStandardInputFile(QStringLiteral("/dev/zero"));
    silence.start(QStringLiteral("pacat"), {QStringLiteral("--device=virt"), QStringLiteral("--latency-msec=10")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.load(); }, testsupport::waitLimitMs));
    later->stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return recording() == 0; }, testsupport::waitLimitMs))
        << recording() << " streams still record";
    silence.kill();
    silence.waitForFinished();
}

// The backend's view of the server follows the server: a source that comes, becomes the default
// input and goes is each time a configuration change, and a stream on it stops when it goes
// instead of moving to another source.
TEST_F(AudioCaptureVirtualMicrophoneTest, SourcesComingAndGoingAreConfigurationChanges)
{
    int changes = 0;
    QObject::connect(&*backend, &AudioCaptureBackend::configurationChanged, [&] { ++changes; });
    const QString second = QStringLiteral("secondmic");
    ASSERT_EQ(backend->openStream(second), nullptr);

    QProcess load;
    load.start(QStringLiteral("pactl"),
               {QStringLiteral("load-module"), QStringLiteral("module-remap-source"), QStringLiteral("master=virt.monitor"),
                QStringLiteral("source_name=") + second, QStringLiteral("source_properties=device.description=SecondMic")});
    ASSERT_TRUE(load.waitForFinished(testsupport::waitLimitMs));
    const QString module = QString::fromUtf8(load.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, testsupport::waitLimitMs));
    const std::unique_ptr<AudioCaptureStream> stream = backend->openStream(second);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->deviceName(), QStringLiteral("SecondMic"));
    EXPECT_TRUE(stream->format().isValid());
    ASSERT_EQ(stream->start(), std::nullopt);

    changes = 0;
    ASSERT_TRUE(PulseAudioServer::pactl({QStringLiteral("set-default-source"), second}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, testsupport::waitLimitMs));
    EXPECT_EQ(backend->openStream(std::nullopt)->deviceName(), QStringLiteral("SecondMic"));

    changes = 0;
    ASSERT_TRUE(PulseAudioServer::pactl({QStringLiteral("unload-module"), module}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0 && !stream->isRunning(); }, testsupport::waitLimitMs));
    EXPECT_FALSE(stream->format().isValid());
    EXPECT_EQ(backend->openStream(second), nullptr);
}
