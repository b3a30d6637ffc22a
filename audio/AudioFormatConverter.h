#pragma once

#include "audio/AudioFloatBuffer.h"
#include "platform/AudioCaptureFormat.h"

#include <vector>

// Converts captured audio of one source format to the capture format: 32-bit float, one channel
// (the mean of the source's channels), `targetRate` Hz. Resamples with a windowed-sinc filter
// whose cut-off lies below both Nyquist frequencies. Streaming: each buffer is given once, in
// order, and the filter carries its history from one buffer to the next, so the output lags the
// input by a few samples. Not locked: one thread converts.
class AudioFormatConverter
{
public:
    AudioFormatConverter(const AudioCaptureFormat &source, double targetRate);

    const AudioCaptureFormat &sourceFormat() const { return m_source; }
    double targetRate() const { return m_targetRate; }

    // The audio of `buffer` (which must be in the source format) that the filter can give so far;
    // it may hold no frames.
    AudioFloatBuffer convert(const AudioCaptureBuffer &buffer);

    // Half the filter's length, in source samples.
    static constexpr int halfTaps = 16;

private:
    void appendMono(const AudioCaptureBuffer &buffer);
    float interpolate(double position) const;

    AudioCaptureFormat m_source;
    double m_targetRate;
    double m_step;     // source samples per output sample
    double m_position; // of the next output sample, in m_history
    std::vector<float> m_history;
    std::vector<float> m_table; // (phases + 1) rows of 2 * halfTaps taps
};
