#include "audio/PCMBufferCollector.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cmath>

namespace {

AudioFloatBuffer monoBuffer(std::vector<float> samples)
{
    const auto frames = quint32(samples.size());
    return {1, frames, {std::move(samples)}};
}

qint16 sampleAt(const QByteArray &pcm, qsizetype index)
{
    return qFromLittleEndian<qint16>(pcm.constData() + 2 * index);
}

} // namespace

TEST(PCMBufferCollectorTest, ScalesByTheGainAndClipsSymmetrically)
{
    const float gain = PCMBufferCollector::recordingGain;
    struct Case
    {
        float sample;
        qint16 expected;
    };
    for (const Case &c :
         {Case{0.5f, 19660}, Case{-0.5f, -19660}, Case{0.25f, 9830}, Case{0.0f, 0}, Case{1.0f, 32767}, Case{5.0f, 32767},
          Case{-1.0f, -32767}, Case{-0.9f, -32767}, Case{-100.0f, -32767}, Case{std::nanf(""), 32767}, Case{-INFINITY, -32767}}) {
        SCOPED_TRACE(c.sample);
        EXPECT_EQ(PCMBufferCollector::convertSample(c.sample, gain), c.expected);
    }
}

TEST(PCMBufferCollectorTest, AppendsEachChunkLittleEndianAndCountsFrames)
{
    PCMBufferCollector collector(16000, 1, PCMBufferCollector::recordingGain);

    const std::optional<QByteArray> first = collector.append(monoBuffer({0.5f, -0.5f}));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, QByteArray::fromHex("cc4c34b3")); // 19660 and -19660, low byte first
    const std::optional<QByteArray> second = collector.append(monoBuffer({1.0f}));
    EXPECT_EQ(second, QByteArray::fromHex("ff7f"));

    EXPECT_EQ(collector.pcmData(), *first + *second);
    EXPECT_EQ(collector.accumulatedFrames(), 3u);
    EXPECT_EQ(collector.pcmData().size(), 2 * qsizetype(collector.accumulatedFrames()));
}

TEST(PCMBufferCollectorTest, TakesOneSamplePerFrameFromTheFirstChannel)
{
    PCMBufferCollector collector(16000, 1, 1.0f);
    const AudioFloatBuffer stereo{2, 3, {{0.25f, 0.5f, -0.25f}, {0.9f, 0.9f, 0.9f}}};
    const std::optional<QByteArray> chunk = collector.append(stereo);
    ASSERT_TRUE(chunk);
    ASSERT_EQ(chunk->size(), 6);
    EXPECT_EQ(sampleAt(*chunk, 0), 8191);
    EXPECT_EQ(sampleAt(*chunk, 1), 16383);
    EXPECT_EQ(sampleAt(*chunk, 2), -8191);
    EXPECT_EQ(collector.accumulatedFrames(), 3u);
}

TEST(PCMBufferCollectorTest, ABufferWithoutAudioChangesNothing)
{
    PCMBufferCollector collector(16000, 1, PCMBufferCollector::recordingGain);
    ASSERT_TRUE(collector.append(monoBuffer({0.1f})));
    const QByteArray before = collector.pcmData();

    struct Case
    {
        const char *name;
        AudioFloatBuffer buffer;
    };
    for (const Case &c : {Case{"no frames", {1, 0, {{}}}}, Case{"no channels", {0, 2, {{0.1f, 0.2f}}}},
                          Case{"no float data", {1, 2, {}}}, Case{"fewer samples than frames", {1, 3, {{0.1f}}}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collector.append(c.buffer), std::nullopt);
        EXPECT_EQ(collector.pcmData(), before);
        EXPECT_EQ(collector.accumulatedFrames(), 1u);
    }
}
