#pragma once

#include "platform/AudioCaptureBackend.h"

class QMediaDevices;

// Capture through Qt Multimedia: devices from QMediaDevices (the unique id is the device's id),
// each stream a QAudioSource on a thread of its own. A change of the input device list is the
// configuration change.
class QtAudioCaptureBackend final : public AudioCaptureBackend
{
    Q_OBJECT

public:
    explicit QtAudioCaptureBackend(QObject *parent = nullptr);
    ~QtAudioCaptureBackend() override;

    std::unique_ptr<AudioCaptureStream> openStream(const std::optional<QString> &deviceUID) override;

private:
    QMediaDevices *m_devices;
};
