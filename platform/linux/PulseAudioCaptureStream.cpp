#include "platform/linux/PulseAudioCaptureStream.h"

namespace {

// Small blocks, so that the first audio and every later one reach the recording soon.
constexpr int blockMilliseconds = 10;

} // namespace

PulseAudioCaptureStream::PulseAudioCaptureStream(std::shared_ptr<PulseAudioCaptureServer> server,
                                                 PulseAudioCaptureServer::Source source)
    : m_server(std::move(server))
    , m_source(std::move(source))
{
}

PulseAudioCaptureStream::~PulseAudioCaptureStream()
{
    stop();
}

AudioCaptureFormat PulseAudioCaptureStream::format() const
{
    // A source that has left the server has no format any more.
    return m_server->hasSource(m_source.name) ? captureFormat : AudioCaptureFormat{};
}

std::optional<QString> PulseAudioCaptureStream::start()
{
    PulseAudioCaptureServer::Lock lock(*m_server);
    if (m_stream)
        return std::nullopt;
    pa_context *context = m_server->readyContext();
    if (!context)
        return QStringLiteral("The sound server cannot be reached");
    const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(captureFormat.sampleRate), uint8_t(captureFormat.channelCount)};
    m_stream = pa_stream_new(context, "Dictation", &spec, nullptr);
    if (!m_stream)
        return QStringLiteral("Cannot open input device %1 (%2)")
            .arg(m_source.description, QString::fromUtf8(pa_strerror(pa_context_errno(context))));
    pa_stream_set_state_callback(m_stream, &PulseAudioCaptureStream::stateChanged, this);
    pa_stream_set_read_callback(m_stream, &PulseAudioCaptureStream::readable, this);
    const auto unset = uint32_t(-1);
    const pa_buffer_attr buffering{unset, unset, unset, unset,
                                   uint32_t(captureFormat.bytesPerFrame() * captureFormat.sampleRate * blockMilliseconds / 1000)};
    const QByteArray device = m_source.name.toUtf8();
    m_handler = m_pendingHandler;
    if (pa_stream_connect_record(m_stream, device.constData(), &buffering,
                                 pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE))
        != 0) {
        const QString reason = QStringLiteral("Cannot open input device %1 (%2)")
                                   .arg(m_source.description, QString::fromUtf8(pa_strerror(pa_context_errno(context))));
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_unref(std::exchange(m_stream, nullptr));
        m_handler = nullptr;
        return reason;
    }
    m_running = true;
    return std::nullopt;
}

void PulseAudioCaptureStream::stop()
{
    PulseAudioCaptureServer::Lock lock(*m_server);
    m_running = false;
    if (m_stream) {
        // Callbacks run on the audio thread with the lock held: none runs now, and none of this
        // object will.
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        if (pa_stream_get_state(m_stream) == PA_STREAM_CREATING) {
            // The server cannot end a stream it has not finished making: it would record on, for
            // nobody, until the program ends. The stream ends itself once it is made.
            pa_stream_set_state_callback(m_stream, &PulseAudioCaptureStream::endWhenMade, nullptr);
            m_stream = nullptr;
        } else {
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(std::exchange(m_stream, nullptr));
        }
    }
    m_handler = nullptr;
    m_partialFrame.clear();
}

void PulseAudioCaptureStream::stateChanged(pa_stream *stream, void *data)
{
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        static_cast<PulseAudioCaptureStream *>(data)->m_running = false;
}

void PulseAudioCaptureStream::endWhenMade(pa_stream *stream, void *)
{
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        pa_stream_disconnect(stream);
    } else if (!PA_STREAM_IS_GOOD(state)) {
        // Ended (or never made): the reference that stop() left behind goes with it.
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
    }
}

void PulseAudioCaptureStream::readable(pa_stream *stream, size_t, void *data)
{
    auto *self = static_cast<PulseAudioCaptureStream *>(data);
    while (pa_stream_readable_size(stream) > 0) {
        const void *bytes = nullptr;
        size_t length = 0;
        if (pa_stream_peek(stream, &bytes, &length) != 0 || length == 0)
            return;
        // No bytes for a length is a hole in the stream: nothing was recorded there.
        if (bytes)
            self->deliver(static_cast<const char *>(bytes), length);
        pa_stream_drop(stream);
    }
}

void PulseAudioCaptureStream::deliver(const char *bytes, size_t length)
{
    QByteArray block = m_partialFrame + QByteArray(bytes, qsizetype(length));
    const qsizetype whole = block.size() - block.size() % captureFormat.bytesPerFrame();
    m_partialFrame = block.mid(whole);
    block.truncate(whole);
    if (!block.isEmpty() && m_handler)
        m_handler(AudioCaptureBuffer{captureFormat, block});
}
