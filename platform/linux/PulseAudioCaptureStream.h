#pragma once

#include "platform/AudioCaptureStream.h"
#include "platform/linux/PulseAudioCaptureServer.h"

#include <QByteArray>

#include <atomic>
#include <memory>

// A record stream on one source of the sound server, in 16 kHz mono 16-bit samples (the server
// converts), delivered in blocks of ten milliseconds on the server connection's audio thread.
// Starting asks the server for the stream and returns at once: the first audio follows when the
// server has set it up. A stream whose source goes away fails and stops running; it never moves
// to another source.
class PulseAudioCaptureStream final : public AudioCaptureStream
{
public:
    PulseAudioCaptureStream(std::shared_ptr<PulseAudioCaptureServer> server, PulseAudioCaptureServer::Source source);
    ~PulseAudioCaptureStream() override;

    QString deviceName() const override { return m_source.description; }
    AudioCaptureFormat format() const override;
    void setBufferHandler(BufferHandler handler) override { m_pendingHandler = std::move(handler); }
    std::optional<QString> start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }

    static constexpr AudioCaptureFormat captureFormat{16000, 1, AudioCaptureFormat::SampleType::Int16};

private:
    // On the audio thread.
    static void stateChanged(pa_stream *stream, void *data);
    // The state callback of a stream stopped before the server had made it, which owns it.
    static void endWhenMade(pa_stream *stream, void *);
    static void readable(pa_stream *stream, size_t length, void *data);
    void deliver(const char *bytes, size_t length);

    const std::shared_ptr<PulseAudioCaptureServer> m_server;
    const PulseAudioCaptureServer::Source m_source;
    BufferHandler m_pendingHandler; // the caller's thread
    // Guarded by the server's lock.
    pa_stream *m_stream = nullptr;
    BufferHandler m_handler;
    QByteArray m_partialFrame;
    std::atomic<bool> m_running = false;
};
