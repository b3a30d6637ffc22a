#pragma once

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

// Where speech is in recorded audio, for checking that none of it was lost on the way.
namespace testsupport {

// The samples of 16-bit little-endian PCM, in full scale.
inline std::vector<double> samplesOf(const QByteArray &pcm)
{
    std::vector<double> samples;
    for (qsizetype index = 0; index + 1 < pcm.size(); index += 2)
        samples.push_back(qFromLittleEndian<qint16>(pcm.constData() + index) / 32768.0);
    return samples;
}

// The number of samples from the first to the last that is louder than `threshold`.
inline qsizetype loudSpan(const std::vector<double> &samples, double threshold)
{
    const auto loud = [threshold](double sample) { return std::abs(sample) > threshold; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return first < last ? last - first : 0;
}

} // namespace testsupport
