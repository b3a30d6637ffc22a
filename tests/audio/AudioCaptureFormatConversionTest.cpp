#include "audio/AudioFormatConverter.h"
#include "platform/testing/FakeAudioCaptureBackend.h"
#include "tests/audio/AudioCaptureSignal.h"

#include <gtest/gtest.h>

namespace {

using SampleType = AudioCaptureFormat::SampleType;

// Converts `seconds` of a sine in `format`, given to the converter in blocks of `block` frames.
std::vector<float> convertSine(const AudioCaptureFormat &format, double frequency, double amplitude, double seconds, int block)
{
    const FakeAudioCaptureBackend::Source source = FakeAudioCaptureBackend::sine(frequency, amplitude);
    AudioFormatConverter converter(format, 16000);
    std::vector<float> output;
    const int total = int(seconds * format.sampleRate);
    for (int first = 0; first < total; first += block) {
        const int frames = std::min(block, total - first);
        const AudioFloatBuffer converted = converter.convert({format, source(first, frames, format)});
        EXPECT_EQ(converted.channelCount, 1u);
        EXPECT_EQ(converted.channels.front().size(), converted.frameLength);
        output.insert(output.end(), converted.channels.front().begin(), converted.channels.front().end());
    }
    return output;
}

} // namespace

TEST(AudioCaptureFormatConversionTest, ASineKeepsItsFrequencyAndAmplitudeAt16kHzMono)
{
    struct Case
    {
        const char *name;
        AudioCaptureFormat format;
        double frequency;
    };
    for (const Case &c : {Case{"48 kHz float stereo", {48000, 2, SampleType::Float32}, 440},
                          Case{"44.1 kHz int16 mono", {44100, 1, SampleType::Int16}, 1000},
                          Case{"44.1 kHz int16 stereo", {44100, 2, SampleType::Int16}, 3000},
                          Case{"16 kHz int16 mono", {16000, 1, SampleType::Int16}, 440},
                          Case{"8 kHz int32 mono", {8000, 1, SampleType::Int32}, 300}}) {
        SCOPED_TRACE(c.name);
        const std::vector<float> output = convertSine(c.format, c.frequency, 0.5, 1.0, 1024);
        // Each buffer went through once: one second in is one second out, less the filter's lag.
        const double lag = AudioFormatConverter::halfTaps * 16000.0 / c.format.sampleRate;
        EXPECT_LE(double(output.size()), 16000.0);
        EXPECT_GE(double(output.size()), 16000.0 - lag - 1);
        EXPECT_NEAR(audiosignal::frequency(output, 16000, 100), c.frequency, c.frequency * 0.002);
        EXPECT_NEAR(audiosignal::amplitude(output, 100), 0.5, 0.01);
    }
}

TEST(AudioCaptureFormatConversionTest, FrequenciesAboveTheTargetsNyquistFrequencyAreFilteredOut)
{
    // 12 kHz would fold back to 4 kHz at 16 kHz without the filter.
    const std::vector<float> output = convertSine({48000, 2, SampleType::Float32}, 12000, 0.5, 0.5, 1024);
    EXPECT_LT(audiosignal::amplitude(output, 100), 0.01);
}

TEST(AudioCaptureFormatConversionTest, OddBufferSizesGiveTheSameAudioAsWholeBlocks)
{
    const AudioCaptureFormat format{44100, 2, SampleType::Int16};
    const std::vector<float> whole = convertSine(format, 440, 0.5, 0.5, 1024);
    const std::vector<float> odd = convertSine(format, 440, 0.5, 0.5, 37);
    ASSERT_GT(whole.size(), 7000u);
    const size_t common = std::min(whole.size(), odd.size());
    EXPECT_LE(std::max(whole.size(), odd.size()) - common, 1u);
    for (size_t i = 0; i < common; ++i)
        ASSERT_NEAR(whole[i], odd[i], 1e-6) << "at sample " << i;
}
