#include "audio/AudioCaptureController.h"
#include "audio/VoiceActivityDetector.h"
#include "audio/WAVData.h"
#include "platform/linux/PulseAudioCaptureBackend.h"
#include "tests/audio/AudioCaptureSignal.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/WaitLimit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Two seconds of a 440 Hz sine at half scale, 16 kHz mono, as a WAV file.
QByteArray sineWAV()
{
    QByteArray pcm;
    for (int frame = 0; frame < 32000; ++frame) {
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

TEST(AudioCaptureVirtualMicrophoneTest, WhatThePulseAudioMicrophoneHearsEndsInTheClip)
{
    for (const char *tool : {"pulseaudio", "pactl", "paplay"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << "needs " << tool << " (scripts/setup installs PulseAudio)";
    }
    TestEnvironment environment;
    PulseAudioServer microphone(environment);
    if (!microphone.started())
        GTEST_SKIP() << "the PulseAudio server with a virtual microphone did not start";
    QTemporaryDir folder;
    const QString wavPath = folder.filePath(QStringLiteral("sine.wav"));
    QFile wav(wavPath);
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write(sineWAV());
    wav.close();

    PulseAudioCaptureBackend backend;
    VoiceActivityDetector vad({0.6f, 0.4f, 0.3, 0.6});
    AudioCaptureController controller(backend, vad, RodaLogger(QStringLiteral("audio")),
                                      {[&backend](const QString &uid) { return backend.openStream(uid) != nullptr; },
                                       [&backend]() -> std::optional<QString> {
                                           const std::unique_ptr<AudioCaptureStream> stream = backend.openStream(std::nullopt);
                                           return stream ? std::optional(stream->deviceName()) : std::nullopt;
                                       }});
    qsizetype captured = 0;
    controller.onPCMChunk = [&](const QByteArray &chunk) { captured += chunk.size(); };
    // The system default input, then the same microphone chosen by its id.
    for (const std::optional<QString> &choice : {std::optional<QString>(), std::optional(QStringLiteral("virtmic"))}) {
        SCOPED_TRACE(choice.value_or(QStringLiteral("default input")).toStdString());
        ASSERT_TRUE(controller.setPreferredInputDevice(choice));
        captured = 0;
        controller.startRecordingInternal(false);

        QProcess player;
        player.start(QStringLiteral("paplay"), {QStringLiteral("--device=virt"), wavPath});
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
        // Two seconds played, so at least that much captured.
        ASSERT_TRUE(QTest::qWaitFor([&] { return captured >= 2 * 32000; }, 20000));
        const std::optional<RecordedClip> clip = controller.stopRecording();

        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->sampleRate, 16000);
        const std::vector<float> heard = loudPart(audiosignal::fromPCM16(clip->pcmData));
        ASSERT_GT(heard.size(), 16000u) << "the microphone heard less than a second of the sine";
        EXPECT_NEAR(audiosignal::frequency(heard, 16000, 800), 440, 2);
        EXPECT_NEAR(audiosignal::amplitude(heard, 800), 0.5 * 1.2, 0.05);
    }
}

// The backend's view of the server follows the server: a source that comes, becomes the default
// input and goes is each time a configuration change, and a stream on it stops when it goes
// instead of moving to another source.
TEST(AudioCaptureVirtualMicrophoneTest, SourcesComingAndGoingAreConfigurationChanges)
{
    if (!PulseAudioServer::installed())
        GTEST_SKIP() << "needs pulseaudio (scripts/setup installs it)";
    TestEnvironment environment;
    PulseAudioServer server(environment);
    if (!server.started())
        GTEST_SKIP() << "the PulseAudio server with a virtual microphone did not start";
    PulseAudioCaptureBackend backend;
    int changes = 0;
    QObject::connect(&backend, &AudioCaptureBackend::configurationChanged, [&] { ++changes; });
    const QString second = QStringLiteral("secondmic");
    ASSERT_EQ(backend.openStream(second), nullptr);

    QProcess load;
    load.start(QStringLiteral("pactl"),
               {QStringLiteral("load-module"), QStringLiteral("module-remap-source"), QStringLiteral("master=virt.monitor"),
                QStringLiteral("source_name=") + second, QStringLiteral("source_properties=device.description=SecondMic")});
    ASSERT_TRUE(load.waitForFinished(testsupport::waitLimitMs));
    const QString module = QString::fromUtf8(load.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, testsupport::waitLimitMs));
    const std::unique_ptr<AudioCaptureStream> stream = backend.openStream(second);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->deviceName(), QStringLiteral("SecondMic"));
    EXPECT_TRUE(stream->format().isValid());
    ASSERT_EQ(stream->start(), std::nullopt);

    changes = 0;
    ASSERT_TRUE(PulseAudioServer::pactl({QStringLiteral("set-default-source"), second}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, testsupport::waitLimitMs));
    EXPECT_EQ(backend.openStream(std::nullopt)->deviceName(), QStringLiteral("SecondMic"));

    changes = 0;
    ASSERT_TRUE(PulseAudioServer::pactl({QStringLiteral("unload-module"), module}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0 && !stream->isRunning(); }, testsupport::waitLimitMs));
    EXPECT_FALSE(stream->format().isValid());
    EXPECT_EQ(backend.openStream(second), nullptr);
}
