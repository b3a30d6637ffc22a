#pragma once

#include "platform/AudioCaptureStream.h"
#include "platform/PlatformBackend.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// Opens capture streams on the machine's input devices and tells when the audio configuration
// changes (a device added or removed, the default input changed, a format changed). Lives on
// the main thread.
class AudioCaptureBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A stream on the device with this unique id, or on the system default input when there is
    // no id; nothing when there is no such device. The stream is not started.
    virtual std::unique_ptr<AudioCaptureStream> openStream(const std::optional<QString> &deviceUID) = 0;

Q_SIGNALS:
    void configurationChanged();
};

// The capture backend of the platform services: the sound server's own client library on Linux,
// a fake otherwise.
std::unique_ptr<AudioCaptureBackend> makeAudioCaptureBackend(PlatformBackend backend);
