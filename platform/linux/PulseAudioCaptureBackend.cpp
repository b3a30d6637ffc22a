#include "platform/linux/PulseAudioCaptureBackend.h"

#include "platform/linux/PulseAudioCaptureServer.h"
#include "platform/linux/PulseAudioCaptureStream.h"

#include <QMetaObject>

PulseAudioCaptureBackend::PulseAudioCaptureBackend(QObject *parent)
    : AudioCaptureBackend(parent)
    , m_server(std::make_shared<PulseAudioCaptureServer>([this] {
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT configurationChanged(); }, Qt::QueuedConnection);
    }))
{
}

PulseAudioCaptureBackend::~PulseAudioCaptureBackend()
{
    // Streams still retired by their owner keep the connection; it no longer calls here.
    m_server->forgetListener();
}

std::unique_ptr<AudioCaptureStream> PulseAudioCaptureBackend::openStream(const std::optional<QString> &deviceUID)
{
    const std::optional<PulseAudioCaptureServer::Source> source = m_server->source(deviceUID);
    return source ? std::make_unique<PulseAudioCaptureStream>(m_server, *source) : nullptr;
}

#include "moc_PulseAudioCaptureBackend.cpp"
