#include "platform/AudioCaptureFormat.h"

namespace {

QString sampleTypeName(AudioCaptureFormat::SampleType type)
{
    switch (type) {
    case AudioCaptureFormat::SampleType::Int16:
        return QStringLiteral("int16");
    case AudioCaptureFormat::SampleType::Int32:
        return QStringLiteral("int32");
    case AudioCaptureFormat::SampleType::Float32:
        break;
    }
    return QStringLiteral("float32");
}

} // namespace

QString AudioCaptureFormat::description() const
{
    return QStringLiteral("%1 Hz, %2 ch, %3").arg(sampleRate).arg(channelCount).arg(sampleTypeName(sampleType));
}
