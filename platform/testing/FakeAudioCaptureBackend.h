#pragma once

#include "platform/AudioCaptureBackend.h"

#include <QHash>

#include <functional>
#include <memory>

class FakeAudioCaptureStream;

// Input devices that a test makes up. Each device plays audio from a source (a generator or
// PCM bytes), can refuse its next starts, change its format and vanish. Audio flows only when
// the test calls play(), which hands it to every running stream from an audio thread of its own
// and returns once it is delivered.
class FakeAudioCaptureBackend final : public AudioCaptureBackend
{
    Q_OBJECT

public:
    // `frameCount` interleaved frames in `format`, starting at frame `firstFrame` of the device.
    using Source = std::function<QByteArray(qint64 firstFrame, int frameCount, const AudioCaptureFormat &format)>;

    // A sine of `frequency` Hz and peak `amplitude` (1 is full scale) on every channel.
    static Source sine(double frequency, double amplitude);
    // These samples (in the device's format) once, then silence.
    static Source pcm(QByteArray bytes);
    // The samples of a file of raw PCM in the device's format, or of a WAV file (its 44-byte
    // header skipped); silence when the file cannot be read.
    static Source pcmFile(const QString &path);

    struct Device
    {
        QString uid;
        QString name;
        AudioCaptureFormat format;
        Source source;
        bool present = true;
        int failingStarts = 0;
        int startAttempts = 0;
        qint64 position = 0; // frames played so far
    };

    explicit FakeAudioCaptureBackend(QObject *parent = nullptr);
    ~FakeAudioCaptureBackend() override;

    std::unique_ptr<AudioCaptureStream> openStream(const std::optional<QString> &deviceUID) override;

    // The first device added becomes the default input.
    void addDevice(const QString &uid, const QString &name, const AudioCaptureFormat &format, Source source);
    void setDefaultDevice(const QString &uid);
    // The device leaves: its streams stop, it cannot be opened or started; a configuration change follows.
    void removeDevice(const QString &uid);
    // The device delivers this format from now on; a configuration change follows.
    void changeFormat(const QString &uid, const AudioCaptureFormat &format);
    // The next `count` starts of the device fail.
    void failNextStarts(const QString &uid, int count);
    void announceConfigurationChange() { Q_EMIT configurationChanged(); }

    // Plays `frameCount` frames of each device to its running streams in blocks of `blockFrames`.
    // `meanwhile` runs on the caller's thread while the audio thread delivers.
    void play(int frameCount, int blockFrames = 1024, const std::function<void()> &meanwhile = {});

    const Device *device(const QString &uid) const;
    int runningStreamCount() const;

private:
    struct Registry;

    QHash<QString, std::shared_ptr<Device>> m_devices;
    QString m_defaultUID;
    std::shared_ptr<Registry> m_registry;
};
