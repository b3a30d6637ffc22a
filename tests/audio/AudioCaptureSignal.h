#pragma once

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

// Measures of a captured signal, for checking that a sine survives the audio path.
namespace audiosignal {

inline std::vector<float> fromPCM16(const QByteArray &pcm)
{
    std::vector<float> samples;
    for (qsizetype offset = 0; offset + 1 < pcm.size(); offset += 2)
        samples.push_back(float(qFromLittleEndian<qint16>(pcm.constData() + offset)) / 32767.0f);
    return samples;
}

// The frequency in Hz, from the rising zero crossings of the samples after `skip`.
inline double frequency(const std::vector<float> &samples, double rate, size_t skip = 0)
{
    std::vector<double> crossings;
    for (size_t i = std::max<size_t>(skip, 1); i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0)
            crossings.push_back(double(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]));
    }
    if (crossings.size() < 2)
        return 0;
    return rate * double(crossings.size() - 1) / (crossings.back() - crossings.front());
}

// The peak amplitude, as the root mean square times the square root of two.
inline double amplitude(const std::vector<float> &samples, size_t skip = 0)
{
    double sum = 0;
    for (size_t i = skip; i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    return samples.size() > skip ? std::sqrt(2 * sum / double(samples.size() - skip)) : 0;
}

} // namespace audiosignal
