#include "platform/linux/QtAudioCaptureBackend.h"

#include "platform/linux/QtAudioCaptureStream.h"

#include <QAudioDevice>
#include <QMediaDevices>

QtAudioCaptureBackend::QtAudioCaptureBackend(QObject *parent)
    : AudioCaptureBackend(parent)
    , m_devices(new QMediaDevices(this))
{
    connect(m_devices, &QMediaDevices::audioInputsChanged, this, &AudioCaptureBackend::configurationChanged);
}

QtAudioCaptureBackend::~QtAudioCaptureBackend() = default;

std::unique_ptr<AudioCaptureStream> QtAudioCaptureBackend::openStream(const std::optional<QString> &deviceUID)
{
    if (!deviceUID) {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        return device.isNull() ? nullptr : std::make_unique<QtAudioCaptureStream>(device);
    }
    for (const QAudioDevice &device : QMediaDevices::audioInputs()) {
        if (QString::fromUtf8(device.id()) == *deviceUID)
            return std::make_unique<QtAudioCaptureStream>(device);
    }
    return nullptr;
}
