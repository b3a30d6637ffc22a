#pragma once

#include "platform/AudioCaptureStream.h"
#include "platform/testing/FakeAudioCaptureBackend.h"

#include <memory>
#include <mutex>

// A stream of FakeAudioCaptureBackend: runs while started and its device is present; the
// backend's play() hands its buffers to the stream's line on the audio thread.
class FakeAudioCaptureStream final : public AudioCaptureStream
{
public:
    using Device = FakeAudioCaptureBackend::Device;

    // Where the audio thread meets the stream: the handler and whether it may run, under a lock,
    // so that stop() returns only once no handler runs. Outlives the stream while the audio
    // thread holds it.
    class Line
    {
    public:
        void setHandler(BufferHandler handler);
        void setRunning(bool running);
        bool isRunning() const;
        void deliver(const AudioCaptureBuffer &buffer) const;

    private:
        mutable std::mutex m_mutex;
        BufferHandler m_handler;
        bool m_running = false;
    };

    FakeAudioCaptureStream(std::shared_ptr<Device> device, std::function<void(FakeAudioCaptureStream *)> onDestroyed);
    ~FakeAudioCaptureStream() override;

    QString deviceName() const override { return m_device->name; }
    AudioCaptureFormat format() const override;
    void setBufferHandler(BufferHandler handler) override { m_line->setHandler(std::move(handler)); }
    std::optional<QString> start() override;
    void stop() override { m_line->setRunning(false); }
    bool isRunning() const override { return m_line->isRunning() && m_device->present; }

    const Device &device() const { return *m_device; }
    std::shared_ptr<const Line> line() const { return m_line; }

private:
    std::shared_ptr<Device> m_device;
    std::function<void(FakeAudioCaptureStream *)> m_onDestroyed;
    std::shared_ptr<Line> m_line = std::make_shared<Line>();
};
