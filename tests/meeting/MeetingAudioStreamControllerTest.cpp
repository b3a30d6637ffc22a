#include "meeting/MeetingAudioStreamController.h"

#include "audio/AudioFormatConverter.h"
#include "audio/PCMBufferCollector.h"
#include "platform/testing/FakeAudioCaptureBackend.h"
#include "tests/support/RunTask.h"

#include <QCoreApplication>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using testsupport::waitFor;

namespace {

const QString microphone = QStringLiteral("mic");

// Half a second of varied 16-bit samples.
QByteArray speechLikePCM()
{
    QByteArray pcm;
    for (int i = 0; i < 8000; ++i) {
        char bytes[2];
        qToLittleEndian(qint16((i * 7919) % 40000 - 20000), bytes);
        pcm.append(bytes, 2);
    }
    return pcm;
}

// What the stream makes of 16 kHz mono 16-bit input: the same samples through float and back.
QByteArray expectedFrom(const QByteArray &pcm)
{
    QByteArray expected;
    for (qsizetype offset = 0; offset < pcm.size(); offset += 2) {
        const float sample = float(qFromLittleEndian<qint16>(pcm.constData() + offset)) / 32768.0f;
        char bytes[2];
        qToLittleEndian(PCMBufferCollector::convertSample(sample, 1.0f), bytes);
        expected.append(bytes, 2);
    }
    return expected;
}

// What a stream's owner sees.
struct Recorder
{
    QList<QByteArray> chunks;
    QStringList errors;
    bool allOnMainThread = true;

    void attach(MeetingAudioStreamController &stream)
    {
        stream.onChunk = [this](QByteArray chunk) {
            allOnMainThread = allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            chunks.append(chunk);
        };
        stream.onError = [this](QString reason) {
            allOnMainThread = allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            errors.append(reason);
        };
    }
};

} // namespace

TEST(MeetingAudioStreamControllerTest, CapturedAudioComesOutInChunksOfTheThresholdOnTheMainThread)
{
    struct Case
    {
        const char *name;
        double chunkDuration;
        int chunkThresholdBytes;
        int chunkBytes;
    };
    const QByteArray pcm = speechLikePCM();
    for (const Case &c : {Case{"the threshold", 0.1, 3000, 3000}, Case{"the duration without a threshold", 0.1, 0, 3200},
                          Case{"a threshold of whole samples", 0.1, 3001, 3000}}) {
        SCOPED_TRACE(c.name);
        FakeAudioCaptureBackend backend;
        backend.addDevice(microphone, QStringLiteral("Microphone"), {16000, 1, AudioCaptureFormat::SampleType::Int16},
                          FakeAudioCaptureBackend::pcm(pcm));
        MeetingAudioStreamController stream(backend, c.chunkDuration, c.chunkThresholdBytes);
        Recorder recorder;
        recorder.attach(stream);
        ASSERT_EQ(stream.start(), std::nullopt);
        EXPECT_TRUE(stream.isRunning());

        backend.play(8000 + AudioFormatConverter::halfTaps); // the filter lags by halfTaps samples
        const qsizetype fullChunks = pcm.size() / c.chunkBytes;
        ASSERT_TRUE(waitFor([&] { return recorder.chunks.size() == fullChunks; }));
        const std::optional<QByteArray> rest = stream.stopAndDrain();

        QByteArray joined;
        for (const QByteArray &chunk : recorder.chunks) {
            EXPECT_EQ(chunk.size(), c.chunkBytes);
            joined += chunk;
        }
        // Nothing, rather than no bytes, when the chunks took everything.
        EXPECT_EQ(rest.has_value(), pcm.size() % c.chunkBytes != 0);
        EXPECT_EQ(rest.value_or(QByteArray()).size(), pcm.size() % c.chunkBytes);
        EXPECT_EQ(joined + rest.value_or(QByteArray()), expectedFrom(pcm)) << "every sample once, in order";
        EXPECT_TRUE(recorder.allOnMainThread);
        EXPECT_FALSE(stream.isRunning());
        EXPECT_EQ(backend.runningStreamCount(), 0);
    }
}

TEST(MeetingAudioStreamControllerTest, ADeviceOfAnotherFormatIsConvertedTo16kHzMono16Bit)
{
    FakeAudioCaptureBackend backend;
    backend.addDevice(microphone, QStringLiteral("Microphone"), {48000, 2, AudioCaptureFormat::SampleType::Float32},
                      FakeAudioCaptureBackend::sine(440, 0.5));
    MeetingAudioStreamController stream(backend, 0.5, 0);
    Recorder recorder;
    recorder.attach(stream);
    ASSERT_EQ(stream.start(), std::nullopt);
    backend.play(48000);
    ASSERT_TRUE(waitFor([&] { return recorder.chunks.size() == 1; }));
    const QByteArray audio = recorder.chunks[0] + stream.stopAndDrain().value_or(QByteArray());

    // One second of audio, short by the filter's lag.
    EXPECT_LE(audio.size(), 32000);
    EXPECT_GE(audio.size(), 32000 - 2 * AudioFormatConverter::halfTaps);
    int peak = 0;
    for (qsizetype offset = 0; offset < audio.size(); offset += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(audio.constData() + offset))));
    EXPECT_NEAR(peak, 0.5 * 32767, 0.05 * 32767);
}

TEST(MeetingAudioStreamControllerTest, StoppingTakesOrDiscardsThePendingBytesOnce)
{
    FakeAudioCaptureBackend backend;
    backend.addDevice(microphone, QStringLiteral("Microphone"), {16000, 1, AudioCaptureFormat::SampleType::Int16},
                      FakeAudioCaptureBackend::sine(300, 0.3));
    MeetingAudioStreamController stream(backend, 10, 0);
    Recorder recorder;
    recorder.attach(stream);

    EXPECT_EQ(stream.stopAndDrain(), std::nullopt) << "before any start";
    stream.stop();

    ASSERT_EQ(stream.start(), std::nullopt);
    EXPECT_EQ(stream.start(), std::nullopt) << "a second start changes nothing";
    EXPECT_EQ(backend.runningStreamCount(), 1);
    EXPECT_EQ(stream.stopAndDrain(), std::nullopt) << "nothing captured yet";
    EXPECT_EQ(stream.stopAndDrain(), std::nullopt);
    EXPECT_EQ(backend.runningStreamCount(), 0);

    ASSERT_EQ(stream.start(), std::nullopt);
    backend.play(1600);
    stream.stop();
    stream.stop();
    EXPECT_EQ(stream.stopAndDrain(), std::nullopt) << "stop() discarded the bytes";
    backend.play(1600);
    testsupport::flushPostedEvents();
    EXPECT_TRUE(recorder.chunks.isEmpty());

    ASSERT_EQ(stream.start(), std::nullopt);
    backend.play(1600);
    const std::optional<QByteArray> drained = stream.stopAndDrain();
    ASSERT_TRUE(drained);
    EXPECT_FALSE(drained->isEmpty()) << "a new start captures afresh";
}

TEST(MeetingAudioStreamControllerTest, StartGivesTheReasonWhenThereIsNoCapture)
{
    struct Case
    {
        const char *name;
        bool addDevice;
        bool failStart;
    };
    for (const Case &c : {Case{"no input device", false, false}, Case{"a device that does not start", true, true}}) {
        SCOPED_TRACE(c.name);
        FakeAudioCaptureBackend backend;
        if (c.addDevice)
            backend.addDevice(microphone, QStringLiteral("Microphone"), {16000, 1, AudioCaptureFormat::SampleType::Int16},
                              FakeAudioCaptureBackend::sine(300, 0.3));
        if (c.failStart)
            backend.failNextStarts(microphone, 1);
        MeetingAudioStreamController stream(backend, 1, 0);

        const std::optional<QString> reason = stream.start();
        ASSERT_TRUE(reason);
        EXPECT_FALSE(reason->isEmpty());
        EXPECT_FALSE(stream.isRunning());
        EXPECT_EQ(backend.runningStreamCount(), 0);
        EXPECT_EQ(stream.stopAndDrain(), std::nullopt);
    }
}

TEST(MeetingAudioStreamControllerTest, ALostInputIsReportedOnceAndItsAudioCanStillBeDrained)
{
    FakeAudioCaptureBackend backend;
    backend.addDevice(microphone, QStringLiteral("Microphone"), {16000, 1, AudioCaptureFormat::SampleType::Int16},
                      FakeAudioCaptureBackend::sine(300, 0.3));
    MeetingAudioStreamController stream(backend, 10, 0);
    Recorder recorder;
    recorder.attach(stream);
    ASSERT_EQ(stream.start(), std::nullopt);
    backend.play(1600 + AudioFormatConverter::halfTaps);
    backend.removeDevice(microphone);
    backend.announceConfigurationChange();

    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.allOnMainThread);
    EXPECT_TRUE(stream.isRunning());
    const std::optional<QByteArray> drained = stream.stopAndDrain();
    ASSERT_TRUE(drained);
    EXPECT_EQ(drained->size(), 3200);
}

TEST(MeetingAudioStreamControllerTest, TheOwnerMayStopFromItsChunkHandler)
{
    FakeAudioCaptureBackend backend;
    backend.addDevice(microphone, QStringLiteral("Microphone"), {16000, 1, AudioCaptureFormat::SampleType::Int16},
                      FakeAudioCaptureBackend::pcm(speechLikePCM()));
    MeetingAudioStreamController stream(backend, 0, 1000);
    QList<QByteArray> chunks;
    std::optional<QByteArray> drained;
    stream.onChunk = [&](QByteArray chunk) {
        chunks.append(chunk);
        drained = stream.stopAndDrain();
    };
    ASSERT_EQ(stream.start(), std::nullopt);
    // All of it is handed over at once, enough for many chunks.
    backend.play(8000 + AudioFormatConverter::halfTaps, 8000 + AudioFormatConverter::halfTaps);
    ASSERT_TRUE(waitFor([&] { return !chunks.isEmpty(); }));
    testsupport::flushPostedEvents();

    EXPECT_EQ(chunks.size(), 1) << "no chunk after the stop";
    ASSERT_TRUE(drained);
    EXPECT_EQ(chunks[0] + *drained, expectedFrom(speechLikePCM())) << "the rest went to the drain, in order";
}
