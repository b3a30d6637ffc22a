#include "platform/testing/FakeAudioCaptureStream.h"

void FakeAudioCaptureStream::Line::setHandler(BufferHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void FakeAudioCaptureStream::Line::setRunning(bool running)
{
    std::lock_guard lock(m_mutex);
    m_running = running;
}

bool FakeAudioCaptureStream::Line::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

void FakeAudioCaptureStream::Line::deliver(const AudioCaptureBuffer &buffer) const
{
    std::lock_guard lock(m_mutex);
    if (m_running && m_handler)
        m_handler(buffer);
}

FakeAudioCaptureStream::FakeAudioCaptureStream(std::shared_ptr<Device> device,
                                               std::function<void(FakeAudioCaptureStream *)> onDestroyed)
    : m_device(std::move(device))
    , m_onDestroyed(std::move(onDestroyed))
{
}

FakeAudioCaptureStream::~FakeAudioCaptureStream()
{
    m_line->setRunning(false);
    m_onDestroyed(this);
}

AudioCaptureFormat FakeAudioCaptureStream::format() const
{
    return m_device->present ? m_device->format : AudioCaptureFormat{};
}

std::optional<QString> FakeAudioCaptureStream::start()
{
    ++m_device->startAttempts;
    if (!m_device->present)
        return QStringLiteral("The device %1 is gone").arg(m_device->name);
    if (m_device->failingStarts > 0) {
        --m_device->failingStarts;
        return QStringLiteral("The device %1 refused to start").arg(m_device->name);
    }
    m_line->setRunning(true);
    return std::nullopt;
}
