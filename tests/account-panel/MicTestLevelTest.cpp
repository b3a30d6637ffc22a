#include "account-panel/MicTestLevel.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using SampleType = AudioCaptureFormat::SampleType;

template<typename T>
QByteArray samples(const std::vector<T> &values)
{
    QByteArray bytes(qsizetype(values.size() * sizeof(T)), '\0');
    for (size_t index = 0; index < values.size(); ++index)
        qToLittleEndian(values[index], bytes.data() + index * sizeof(T));
    return bytes;
}

} // namespace

TEST(MicTestLevelTest, RootMeanSquareOfEverySampleAtFullScaleOne)
{
    struct Case
    {
        const char *name;
        AudioCaptureBuffer buffer;
        std::optional<float> level;
    };
    const std::vector<Case> cases{
        {"int16 at half scale",
         {{16000, 1, SampleType::Int16}, samples<qint16>({16384, -16384, 16384, -16384})},
         16384 / 32767.0f},
        {"int32 at half scale", {{48000, 1, SampleType::Int32}, samples<qint32>({1 << 30, -(1 << 30)})}, 0.5f},
        // Interleaved stereo: both channels count.
        {"float stereo", {{48000, 2, SampleType::Float32}, samples<float>({0.6f, 0.8f, -0.6f, -0.8f})}, std::sqrt(0.5f)},
        {"silence", {{16000, 1, SampleType::Int16}, samples<qint16>({0, 0, 0})}, 0.0f},
        {"no frames", {{16000, 1, SampleType::Int16}, {}}, 0.0f},
        // A trailing half frame is no sample.
        {"partial frame", {{16000, 2, SampleType::Int16}, samples<qint16>({32767, 32767, 32767})}, 1.0f},
        {"no format", {{0, 0, SampleType::Int16}, samples<qint16>({100, 200})}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<float> level = micTestLevel(c.buffer);
        ASSERT_EQ(level.has_value(), c.level.has_value());
        if (level) {
            EXPECT_NEAR(*level, *c.level, 1e-6);
        }
    }
}
