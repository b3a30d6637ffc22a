#pragma once

#include "platform/AudioCaptureStream.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QThread>

#include <atomic>
#include <memory>

class QAudioSource;
class QIODevice;

// A QAudioSource on one device, living on a thread of its own (the audio thread), where its
// reads and the buffer handler run. Asks the sound server for 16 kHz mono 16-bit samples when
// the device accepts them, so that the server resamples; otherwise takes the device's preferred
// format. Start and stop wait for the audio thread.
class QtAudioCaptureStream final : public AudioCaptureStream
{
public:
    explicit QtAudioCaptureStream(const QAudioDevice &device);
    ~QtAudioCaptureStream() override;

    QString deviceName() const override { return m_device.description(); }
    AudioCaptureFormat format() const override;
    void setBufferHandler(BufferHandler handler) override { m_pendingHandler = std::move(handler); }
    std::optional<QString> start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }

private:
    std::optional<QString> openOnAudioThread();
    void readOnAudioThread();
    void closeOnAudioThread();

    QAudioDevice m_device;
    QAudioFormat m_format;
    AudioCaptureFormat m_captureFormat;
    BufferHandler m_pendingHandler; // main thread
    QThread m_thread;
    QObject *m_context; // lives on m_thread
    // Owned by the audio thread: touched only there, between a start and a stop.
    BufferHandler m_handler;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_io = nullptr;
    QByteArray m_partialFrame;
    std::atomic<bool> m_running = false;
};
