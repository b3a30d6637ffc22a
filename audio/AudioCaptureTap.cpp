#include "audio/AudioCaptureTap.h"

AudioCaptureTap::AudioCaptureTap(double captureRate, RodaLogger logger, std::function<void()> onQueued)
    : m_captureRate(captureRate)
    , m_logger(std::move(logger))
    , m_onQueued(std::move(onQueued))
{
}

void AudioCaptureTap::process(const AudioCaptureBuffer &buffer)
{
    bool wasEmpty = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_open || !ensureConverter(buffer.format))
            return;
        AudioFloatBuffer converted = m_converter->convert(buffer);
        if (converted.frameLength == 0)
            return;
        wasEmpty = m_converted.empty();
        m_converted.push_back(std::move(converted));
    }
    if (wasEmpty)
        m_onQueued();
}

void AudioCaptureTap::setOpen(bool open)
{
    std::lock_guard lock(m_mutex);
    m_open = open;
}

void AudioCaptureTap::prepare(const AudioCaptureFormat &format)
{
    std::lock_guard lock(m_mutex);
    ensureConverter(format);
}

void AudioCaptureTap::reset()
{
    std::lock_guard lock(m_mutex);
    m_converter.reset();
    m_converted.clear();
}

std::vector<AudioFloatBuffer> AudioCaptureTap::takeConverted()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_converted, {});
}

bool AudioCaptureTap::ensureConverter(const AudioCaptureFormat &format)
{
    if (m_converter && m_converter->sourceFormat() == format)
        return true;
    if (!format.isValid()) {
        m_converter.reset();
        m_logger.error(QStringLiteral("Failed to create audio converter from source format: ") + format.description());
        return false;
    }
    m_converter.emplace(format, m_captureRate);
    m_logger.info(QStringLiteral("Configured audio converter: %1 Hz, %2 ch")
                      .arg(QString::number(double(format.sampleRate), 'f', 1))
                      .arg(format.channelCount));
    return true;
}
