#pragma once

#include "audio/AudioFloatBuffer.h"

#include <QByteArray>

#include <optional>

// The 16-bit PCM of one recording: converts each captured float buffer with a fixed gain, keeps
// the whole recording in memory and hands back each converted chunk for the stream. One sample
// per frame, from the first channel. Not locked: its owner appends and reads on one thread.
class PCMBufferCollector
{
public:
    PCMBufferCollector(double sampleRate, quint32 channelCount, float gain);

    // The chunk converted from `buffer` (16-bit signed little-endian, one sample per frame), also
    // appended to pcmData(); nothing, and no change, for a buffer without float data, frames or
    // channels.
    std::optional<QByteArray> append(const AudioFloatBuffer &buffer);

    double sampleRate() const { return m_sampleRate; }
    quint32 channelCount() const { return m_channelCount; }
    float gain() const { return m_gain; }
    const QByteArray &pcmData() const { return m_pcmData; }
    quint32 accumulatedFrames() const { return m_accumulatedFrames; }

    // Every collector of a recording is made with this gain.
    static constexpr float recordingGain = 1.2f;

    // One sample scaled by `gain` and clipped to -32767...32767, truncated toward zero; a sample
    // that is not a number gives 32767.
    static qint16 convertSample(float sample, float gain);

private:
    double m_sampleRate;
    quint32 m_channelCount;
    float m_gain;
    QByteArray m_pcmData;
    quint32 m_accumulatedFrames = 0;
};
