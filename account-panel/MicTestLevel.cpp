#include "account-panel/MicTestLevel.h"

#include <QtEndian>

#include <cmath>

namespace {

double sampleAt(const char *data, AudioCaptureFormat::SampleType type)
{
    switch (type) {
    case AudioCaptureFormat::SampleType::Int16:
        return qFromLittleEndian<qint16>(data) / 32767.0;
    case AudioCaptureFormat::SampleType::Int32:
        return std::ldexp(double(qFromLittleEndian<qint32>(data)), -31);
    case AudioCaptureFormat::SampleType::Float32:
        return qFromLittleEndian<float>(data);
    }
    return 0;
}

} // namespace

std::optional<float> micTestLevel(const AudioCaptureBuffer &buffer)
{
    const AudioCaptureFormat &format = buffer.format;
    if (!format.isValid())
        return std::nullopt;
    const int frames = buffer.frameCount();
    if (frames == 0)
        return 0.0f;
    const qsizetype samples = qsizetype(frames) * format.channelCount;
    const int step = format.bytesPerSample();
    const char *data = buffer.data.constData();
    double sum = 0;
    for (qsizetype index = 0; index < samples; ++index) {
        const double sample = sampleAt(data + index * step, format.sampleType);
        sum += sample * sample;
    }
    return float(std::sqrt(sum / double(samples)));
}
