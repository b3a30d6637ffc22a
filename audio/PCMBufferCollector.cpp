#include "audio/PCMBufferCollector.h"

#include <QtEndian>

#include <algorithm>

PCMBufferCollector::PCMBufferCollector(double sampleRate, quint32 channelCount, float gain)
    : m_sampleRate(sampleRate)
    , m_channelCount(channelCount)
    , m_gain(gain)
{
}

qint16 PCMBufferCollector::convertSample(float sample, float gain)
{
    const float scaled = sample * gain;
    // Written so that a NaN, which compares false, takes the positive limit.
    const float value = scaled < 1.0f ? std::max(scaled, -1.0f) * 32767.0f : 32767.0f;
    return qint16(value);
}

std::optional<QByteArray> PCMBufferCollector::append(const AudioFloatBuffer &buffer)
{
    // The last test keeps a buffer whose frame length overstates its data from being read past.
    if (buffer.channels.empty() || buffer.frameLength == 0 || buffer.channelCount == 0
        || buffer.channels.front().size() < buffer.frameLength)
        return std::nullopt;
    const std::vector<float> &samples = buffer.channels.front();
    QByteArray chunk;
    chunk.reserve(qsizetype(buffer.frameLength) * std::max<qsizetype>(m_channelCount, 1) * 2);
    for (quint32 frame = 0; frame < buffer.frameLength; ++frame) {
        char bytes[2];
        qToLittleEndian(convertSample(samples[frame], m_gain), bytes);
        chunk.append(bytes, 2);
    }
    m_pcmData.append(chunk);
    m_accumulatedFrames += buffer.frameLength;
    return chunk;
}
