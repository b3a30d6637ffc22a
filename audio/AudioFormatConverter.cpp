#include "audio/AudioFormatConverter.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int phases = 256;
constexpr int taps = 2 * AudioFormatConverter::halfTaps;

double sinc(double x)
{
    return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

double blackman(double x) // x in [-1, 1]
{
    const double t = std::numbers::pi * (x + 1);
    return 0.42 - 0.5 * std::cos(t) + 0.08 * std::cos(2 * t);
}

// Row p holds the taps for an output that lies p / phases of a sample past its base sample;
// each row sums to 1, so a constant passes unchanged.
std::vector<float> makeTable(double cutoff)
{
    std::vector<float> table(size_t(phases + 1) * taps);
    for (int phase = 0; phase <= phases; ++phase) {
        const double fraction = double(phase) / phases;
        double sum = 0;
        std::vector<double> row(taps);
        for (int tap = 0; tap < taps; ++tap) {
            const double x = tap - (AudioFormatConverter::halfTaps - 1) - fraction;
            row[size_t(tap)] = cutoff * sinc(cutoff * x) * blackman(x / AudioFormatConverter::halfTaps);
            sum += row[size_t(tap)];
        }
        for (int tap = 0; tap < taps; ++tap)
            table[size_t(phase) * taps + size_t(tap)] = float(row[size_t(tap)] / sum);
    }
    return table;
}

float sampleAt(const char *data, AudioCaptureFormat::SampleType type)
{
    switch (type) {
    case AudioCaptureFormat::SampleType::Int16:
        return float(qFromLittleEndian<qint16>(data)) / 32768.0f;
    case AudioCaptureFormat::SampleType::Int32:
        return float(double(qFromLittleEndian<qint32>(data)) / 2147483648.0);
    case AudioCaptureFormat::SampleType::Float32:
        break;
    }
    return qFromLittleEndian<float>(data);
}

} // namespace

AudioFormatConverter::AudioFormatConverter(const AudioCaptureFormat &source, double targetRate)
    : m_source(source)
    , m_targetRate(targetRate)
    , m_step(double(source.sampleRate) / targetRate)
    // The history starts with silence before the first sample, which is the first output.
    , m_position(halfTaps - 1)
    , m_history(size_t(halfTaps - 1), 0.0f)
    // Down-sampling filters below the target's Nyquist frequency, up-sampling below the source's;
    // 0.9 leaves room for the window's transition band. At the same rate the filter is the
    // identity, so audio the sound server resampled passes unchanged.
    , m_table(makeTable(source.sampleRate == targetRate ? 1.0 : 0.9 * std::min(1.0, targetRate / source.sampleRate)))
{
}

AudioFloatBuffer AudioFormatConverter::convert(const AudioCaptureBuffer &buffer)
{
    appendMono(buffer);
    std::vector<float> output;
    output.reserve(size_t(double(buffer.frameCount()) / m_step) + 2);
    // An output needs halfTaps samples after its base sample.
    while (std::floor(m_position) + halfTaps < double(m_history.size())) {
        output.push_back(interpolate(m_position));
        m_position += m_step;
    }
    const auto consumed = std::ptrdiff_t(std::floor(m_position)) - (halfTaps - 1);
    if (consumed > 0) {
        m_history.erase(m_history.begin(),
                        m_history.begin() + std::min<std::ptrdiff_t>(consumed, std::ptrdiff_t(m_history.size())));
        m_position -= double(consumed);
    }
    const auto frames = quint32(output.size());
    return AudioFloatBuffer{1, frames, {std::move(output)}};
}

void AudioFormatConverter::appendMono(const AudioCaptureBuffer &buffer)
{
    const int frames = buffer.frameCount();
    const int channels = m_source.channelCount;
    const int sampleBytes = m_source.bytesPerSample();
    const char *data = buffer.data.constData();
    m_history.reserve(m_history.size() + size_t(frames));
    for (int frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel)
            sum += sampleAt(data + (frame * channels + channel) * sampleBytes, m_source.sampleType);
        m_history.push_back(sum / float(channels));
    }
}

float AudioFormatConverter::interpolate(double position) const
{
    const double base = std::floor(position);
    const auto phase = size_t(std::lround((position - base) * phases));
    const float *row = m_table.data() + phase * taps;
    const float *samples = m_history.data() + size_t(base) - (halfTaps - 1);
    float sum = 0;
    for (int tap = 0; tap < taps; ++tap)
        sum += row[tap] * samples[tap];
    return sum;
}
