#include "platform/testing/FakeAudioCaptureBackend.h"

#include "platform/testing/FakeAudioCaptureStream.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace {

void appendSample(QByteArray &bytes, double value, AudioCaptureFormat::SampleType type)
{
    char encoded[4];
    switch (type) {
    case AudioCaptureFormat::SampleType::Int16:
        qToLittleEndian(qint16(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0)), encoded);
        bytes.append(encoded, 2);
        return;
    case AudioCaptureFormat::SampleType::Int32:
        qToLittleEndian(qint32(std::llround(std::clamp(value, -1.0, 1.0) * 2147483647.0)), encoded);
        bytes.append(encoded, 4);
        return;
    case AudioCaptureFormat::SampleType::Float32:
        qToLittleEndian(float(value), encoded);
        bytes.append(encoded, 4);
        return;
    }
}

} // namespace

struct FakeAudioCaptureBackend::Registry
{
    std::vector<FakeAudioCaptureStream *> streams;
};

FakeAudioCaptureBackend::Source FakeAudioCaptureBackend::sine(double frequency, double amplitude)
{
    return [frequency, amplitude](qint64 firstFrame, int frameCount, const AudioCaptureFormat &format) {
        QByteArray bytes;
        bytes.reserve(qsizetype(frameCount) * format.bytesPerFrame());
        for (qint64 frame = firstFrame; frame < firstFrame + frameCount; ++frame) {
            const double value = amplitude * std::sin(2 * std::numbers::pi * frequency * double(frame) / format.sampleRate);
            for (int channel = 0; channel < format.channelCount; ++channel)
                appendSample(bytes, value, format.sampleType);
        }
        return bytes;
    };
}

FakeAudioCaptureBackend::Source FakeAudioCaptureBackend::pcm(QByteArray samples)
{
    return [samples](qint64 firstFrame, int frameCount, const AudioCaptureFormat &format) {
        const qsizetype frameBytes = format.bytesPerFrame();
        QByteArray bytes = samples.mid(firstFrame * frameBytes, frameCount * frameBytes);
        bytes.append(QByteArray(frameCount * frameBytes - bytes.size(), '\0'));
        return bytes;
    };
}

FakeAudioCaptureBackend::Source FakeAudioCaptureBackend::pcmFile(const QString &path)
{
    QFile file(path);
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (bytes.startsWith("RIFF"))
        bytes.remove(0, 44);
    return pcm(bytes);
}

FakeAudioCaptureBackend::FakeAudioCaptureBackend(QObject *parent)
    : AudioCaptureBackend(parent)
    , m_registry(std::make_shared<Registry>())
{
}

FakeAudioCaptureBackend::~FakeAudioCaptureBackend() = default;

std::unique_ptr<AudioCaptureStream> FakeAudioCaptureBackend::openStream(const std::optional<QString> &deviceUID)
{
    const std::shared_ptr<Device> device = m_devices.value(deviceUID.value_or(m_defaultUID));
    if (!device || !device->present)
        return nullptr;
    std::weak_ptr<Registry> registry = m_registry;
    auto stream = std::make_unique<FakeAudioCaptureStream>(device, [registry](FakeAudioCaptureStream *gone) {
        if (const auto held = registry.lock())
            std::erase(held->streams, gone);
    });
    m_registry->streams.push_back(stream.get());
    return stream;
}

void FakeAudioCaptureBackend::addDevice(const QString &uid, const QString &name, const AudioCaptureFormat &format, Source source)
{
    m_devices.insert(uid, std::make_shared<Device>(Device{uid, name, format, std::move(source)}));
    if (m_defaultUID.isEmpty())
        m_defaultUID = uid;
}

void FakeAudioCaptureBackend::setDefaultDevice(const QString &uid)
{
    m_defaultUID = uid;
    Q_EMIT configurationChanged();
}

void FakeAudioCaptureBackend::removeDevice(const QString &uid)
{
    if (const std::shared_ptr<Device> device = m_devices.take(uid))
        device->present = false;
    Q_EMIT configurationChanged();
}

void FakeAudioCaptureBackend::changeFormat(const QString &uid, const AudioCaptureFormat &format)
{
    if (const std::shared_ptr<Device> device = m_devices.value(uid))
        device->format = format;
    Q_EMIT configurationChanged();
}

void FakeAudioCaptureBackend::failNextStarts(const QString &uid, int count)
{
    if (const std::shared_ptr<Device> device = m_devices.value(uid))
        device->failingStarts = count;
}

void FakeAudioCaptureBackend::play(int frameCount, int blockFrames, const std::function<void()> &meanwhile)
{
    // The audio is made here, on the caller's thread, and handed over on the audio thread.
    using Line = FakeAudioCaptureStream::Line;
    std::vector<std::pair<std::shared_ptr<const Line>, std::vector<AudioCaptureBuffer>>> deliveries;
    for (const std::shared_ptr<Device> &device : std::as_const(m_devices)) {
        std::vector<AudioCaptureBuffer> buffers;
        for (int done = 0; done < frameCount; done += blockFrames) {
            const int frames = std::min(blockFrames, frameCount - done);
            buffers.push_back({device->format, device->source(device->position + done, frames, device->format)});
        }
        device->position += frameCount;
        for (const FakeAudioCaptureStream *stream : m_registry->streams) {
            if (&stream->device() == device.get() && stream->isRunning())
                deliveries.emplace_back(stream->line(), buffers);
        }
    }
    std::thread audioThread([&deliveries] {
        for (const auto &[line, buffers] : deliveries) {
            for (const AudioCaptureBuffer &buffer : buffers)
                line->deliver(buffer);
        }
    });
    if (meanwhile)
        meanwhile();
    audioThread.join();
}

const FakeAudioCaptureBackend::Device *FakeAudioCaptureBackend::device(const QString &uid) const
{
    return m_devices.value(uid).get();
}

int FakeAudioCaptureBackend::runningStreamCount() const
{
    return int(std::count_if(m_registry->streams.begin(), m_registry->streams.end(),
                             [](const FakeAudioCaptureStream *stream) { return stream->isRunning(); }));
}

#include "moc_FakeAudioCaptureBackend.cpp"
