#pragma once

#include <QByteArray>
#include <QString>

// The sample layout of an input device's audio as the capture backend delivers it: interleaved
// frames of `channelCount` samples of one type, little-endian.
struct AudioCaptureFormat
{
    enum class SampleType {
        Int16,
        Int32,
        Float32,
    };

    int sampleRate = 0; // Hz
    int channelCount = 0;
    SampleType sampleType = SampleType::Float32;

    // A positive rate and at least one channel.
    bool isValid() const { return sampleRate > 0 && channelCount > 0; }
    int bytesPerSample() const { return sampleType == SampleType::Int16 ? 2 : 4; }
    int bytesPerFrame() const { return bytesPerSample() * channelCount; }
    // "48000 Hz, 2 ch, float32", for log lines.
    QString description() const;

    friend bool operator==(const AudioCaptureFormat &, const AudioCaptureFormat &) = default;
};

// One block of captured audio: whole frames in `format`.
struct AudioCaptureBuffer
{
    AudioCaptureFormat format;
    QByteArray data;

    int frameCount() const { return format.isValid() ? int(data.size() / format.bytesPerFrame()) : 0; }
};
