#include "audio/WAVData.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

template<typename Field>
void appendField(QByteArray &out, qint64 value)
{
    const qint64 clamped = std::clamp<qint64>(value, 0, std::numeric_limits<Field>::max());
    char bytes[sizeof(Field)];
    qToLittleEndian(Field(clamped), bytes);
    out.append(bytes, sizeof(Field));
}

} // namespace

QByteArray makeWAVData(const QByteArray &pcm, qint64 sampleRate, qint64 channels)
{
    constexpr qint64 bitsPerSample = 16;
    const qint64 dataSize = pcm.size();
    QByteArray wav;
    wav.reserve(44 + pcm.size());
    wav.append("RIFF", 4);
    appendField<quint32>(wav, 36 + dataSize);
    wav.append("WAVE", 4);
    wav.append("fmt ", 4);
    appendField<quint32>(wav, 16);
    appendField<quint16>(wav, 1);
    appendField<quint16>(wav, channels);
    appendField<quint32>(wav, sampleRate);
    appendField<quint32>(wav, sampleRate * channels * bitsPerSample / 8);
    appendField<quint16>(wav, channels * bitsPerSample / 8);
    appendField<quint16>(wav, bitsPerSample);
    wav.append("data", 4);
    appendField<quint32>(wav, dataSize);
    wav.append(pcm);
    return wav;
}
