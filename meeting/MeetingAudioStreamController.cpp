#include "meeting/MeetingAudioStreamController.h"

#include "audio/AudioCaptureTap.h"
#include "audio/PCMBufferCollector.h"
#include "platform/AudioCaptureBackend.h"

#include <QPointer>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

// Whole 16-bit samples, at least one.
int chunkSize(double chunkDuration, int chunkThresholdBytes)
{
    const double bytes = chunkThresholdBytes > 0 ? double(chunkThresholdBytes)
                                                 : chunkDuration * MeetingAudioStreamController::bytesPerSecond;
    return std::max(2, int(std::floor(bytes / 2)) * 2);
}

} // namespace

MeetingAudioStreamController::MeetingAudioStreamController(AudioCaptureBackend &backend, double chunkDuration,
                                                           int chunkThresholdBytes)
    : m_backend(backend)
    , m_logger(QStringLiteral("meeting.audio"))
    , m_chunkBytes(chunkSize(chunkDuration, chunkThresholdBytes))
    , m_context(std::make_unique<QObject>())
{
    QObject *context = m_context.get();
    m_tap = std::make_shared<AudioCaptureTap>(sampleRate, m_logger, [this, context] {
        QMetaObject::invokeMethod(
            context, [this] { deliverConverted(); }, Qt::QueuedConnection);
    });
    QObject::connect(&m_backend, &AudioCaptureBackend::configurationChanged, context, [this] { checkInput(); });
}

MeetingAudioStreamController::~MeetingAudioStreamController()
{
    // The stream stops before the context goes, so that no hand-over is posted afterwards.
    stop();
}

std::optional<QString> MeetingAudioStreamController::start()
{
    if (m_isRunning)
        return std::nullopt;
    std::unique_ptr<AudioCaptureStream> stream = m_backend.openStream(std::nullopt);
    if (!stream)
        return QStringLiteral("No audio input device");
    const AudioCaptureFormat native = stream->format();
    if (!native.isValid())
        return QStringLiteral("Invalid audio input format: ") + native.description();
    m_tap->reset();
    m_tap->prepare(native);
    m_tap->setOpen(true);
    stream->setBufferHandler([tap = m_tap](const AudioCaptureBuffer &buffer) { tap->process(buffer); });
    if (std::optional<QString> failure = stream->start()) {
        m_tap->setOpen(false);
        m_logger.error(QStringLiteral("Meeting audio capture failed to start: ") + *failure);
        return failure;
    }
    m_stream = std::move(stream);
    m_captureFormat = AudioCaptureFormat{sampleRate, 1, AudioCaptureFormat::SampleType::Int16};
    m_chunkBuffer.clear();
    m_reportedInputLoss = false;
    m_isRunning = true;
    m_logger.info(QStringLiteral("Meeting audio capture started from %1 (%2), chunks of %3 bytes")
                      .arg(m_stream->deviceName(), native.description())
                      .arg(m_chunkBytes));
    return std::nullopt;
}

std::optional<QByteArray> MeetingAudioStreamController::stopAndDrain()
{
    if (!m_isRunning)
        return std::nullopt;
    QByteArray pending = takePending();
    if (pending.isEmpty())
        return std::nullopt;
    return pending;
}

void MeetingAudioStreamController::stop()
{
    if (m_isRunning)
        takePending();
}

QByteArray MeetingAudioStreamController::takePending()
{
    // Once the stream has stopped no buffer converts any more, so the tap holds the last of it.
    m_stream->stop();
    appendConverted();
    m_tap->setOpen(false);
    m_tap->reset();
    m_stream.reset();
    m_isRunning = false;
    m_captureFormat.reset();
    return std::exchange(m_chunkBuffer, {});
}

void MeetingAudioStreamController::appendConverted()
{
    for (const AudioFloatBuffer &buffer : m_tap->takeConverted()) {
        if (buffer.channels.empty() || buffer.channels.front().size() < buffer.frameLength)
            continue;
        const std::vector<float> &samples = buffer.channels.front();
        for (quint32 frame = 0; frame < buffer.frameLength; ++frame) {
            char bytes[2];
            qToLittleEndian(PCMBufferCollector::convertSample(samples[frame], 1.0f), bytes);
            m_chunkBuffer.append(bytes, 2);
        }
    }
}

void MeetingAudioStreamController::deliverConverted()
{
    if (!m_isRunning)
        return;
    appendConverted();
    // One chunk at a time: the owner may stop (and drain) from onChunk, and the bytes left then
    // belong to the drain, in order.
    const QPointer<QObject> alive(m_context.get());
    while (m_isRunning && m_chunkBuffer.size() >= m_chunkBytes) {
        const QByteArray chunk = m_chunkBuffer.left(m_chunkBytes);
        m_chunkBuffer.remove(0, m_chunkBytes);
        if (onChunk)
            onChunk(chunk);
        if (!alive)
            return;
    }
}

void MeetingAudioStreamController::checkInput()
{
    if (!m_isRunning || m_reportedInputLoss || m_stream->isRunning())
        return;
    m_reportedInputLoss = true;
    const QString reason = QStringLiteral("The audio input device stopped: ") + m_stream->deviceName();
    m_logger.error(reason);
    if (onError)
        onError(reason);
}
