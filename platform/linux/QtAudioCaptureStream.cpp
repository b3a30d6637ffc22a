#include "platform/linux/QtAudioCaptureStream.h"

#include <QAudioSource>
#include <QMediaDevices>

namespace {

QAudioFormat chooseFormat(const QAudioDevice &device)
{
    QAudioFormat wanted;
    wanted.setSampleRate(16000);
    wanted.setChannelCount(1);
    wanted.setSampleFormat(QAudioFormat::Int16);
    return device.isFormatSupported(wanted) ? wanted : device.preferredFormat();
}

AudioCaptureFormat::SampleType sampleType(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::Int16:
        return AudioCaptureFormat::SampleType::Int16;
    case QAudioFormat::Int32:
        return AudioCaptureFormat::SampleType::Int32;
    default:
        return AudioCaptureFormat::SampleType::Float32;
    }
}

bool isSupported(QAudioFormat::SampleFormat format)
{
    return format == QAudioFormat::Int16 || format == QAudioFormat::Int32 || format == QAudioFormat::Float;
}

} // namespace

QtAudioCaptureStream::QtAudioCaptureStream(const QAudioDevice &device)
    : m_device(device)
    , m_format(chooseFormat(device))
    , m_context(new QObject)
{
    if (isSupported(m_format.sampleFormat()))
        m_captureFormat = {m_format.sampleRate(), m_format.channelCount(), sampleType(m_format.sampleFormat())};
    m_thread.setObjectName(QStringLiteral("audio capture"));
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start(QThread::TimeCriticalPriority);
}

QtAudioCaptureStream::~QtAudioCaptureStream()
{
    stop();
    m_thread.quit();
    m_thread.wait();
}

AudioCaptureFormat QtAudioCaptureStream::format() const
{
    // A device that has left the system has no format any more.
    return QMediaDevices::audioInputs().contains(m_device) ? m_captureFormat : AudioCaptureFormat{};
}

std::optional<QString> QtAudioCaptureStream::start()
{
    if (m_running)
        return std::nullopt;
    if (!m_captureFormat.isValid())
        return QStringLiteral("Unsupported input format of device %1").arg(m_device.description());
    std::optional<QString> failure;
    BufferHandler handler = m_pendingHandler;
    QMetaObject::invokeMethod(
        m_context,
        [this, &failure, &handler] {
            m_handler = std::move(handler);
            failure = openOnAudioThread();
        },
        Qt::BlockingQueuedConnection);
    return failure;
}

void QtAudioCaptureStream::stop()
{
    QMetaObject::invokeMethod(
        m_context, [this] { closeOnAudioThread(); }, Qt::BlockingQueuedConnection);
}

std::optional<QString> QtAudioCaptureStream::openOnAudioThread()
{
    m_source = std::make_unique<QAudioSource>(m_device, m_format);
    m_io = m_source->start();
    if (!m_io || m_source->error() != QAudio::NoError) {
        const QString reason =
            QStringLiteral("Cannot open input device %1 (error %2)").arg(m_device.description()).arg(int(m_source->error()));
        closeOnAudioThread();
        return reason;
    }
    QObject::connect(m_io, &QIODevice::readyRead, m_context, [this] { readOnAudioThread(); });
    // A device that goes away stops its source with an error.
    QObject::connect(m_source.get(), &QAudioSource::stateChanged, m_context, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
            m_running = false;
    });
    m_running = true;
    return std::nullopt;
}

void QtAudioCaptureStream::readOnAudioThread()
{
    if (!m_io)
        return;
    QByteArray bytes = m_partialFrame + m_io->readAll();
    const int frameBytes = m_captureFormat.bytesPerFrame();
    const qsizetype whole = bytes.size() - bytes.size() % frameBytes;
    m_partialFrame = bytes.mid(whole);
    bytes.truncate(whole);
    if (!bytes.isEmpty() && m_handler)
        m_handler(AudioCaptureBuffer{m_captureFormat, bytes});
}

void QtAudioCaptureStream::closeOnAudioThread()
{
    m_running = false;
    if (m_source)
        m_source->stop();
    m_source.reset();
    m_io = nullptr;
    m_partialFrame.clear();
    m_handler = nullptr;
}
