#pragma once

#include "core/RodaLogger.h"
#include "platform/AudioCaptureFormat.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AudioCaptureBackend;
class AudioCaptureStream;
class AudioCaptureTap;

// Records a meeting from the default input and hands its audio out in chunks of 16 kHz mono
// 16-bit little-endian PCM (32000 bytes a second). The capture's audio thread only converts and
// queues (inside AudioCaptureTap, under its lock); everything else, the pending bytes included,
// lives on the main thread, where onChunk and onError run.
//
// A chunk is cut each time chunkThresholdBytes have gathered, or chunkDuration seconds of audio
// when the threshold is not positive; the bytes that do not fill a chunk wait for the next audio
// or for stopAndDrain(). onError reports an input device that stopped delivering; the capture
// stays "running" so that the audio gathered so far can still be drained.
class MeetingAudioStreamController
{
public:
    static constexpr int sampleRate = 16000;
    static constexpr int bytesPerSecond = sampleRate * 2;

    MeetingAudioStreamController(AudioCaptureBackend &backend, double chunkDuration, int chunkThresholdBytes);
    ~MeetingAudioStreamController();
    MeetingAudioStreamController(const MeetingAudioStreamController &) = delete;
    MeetingAudioStreamController &operator=(const MeetingAudioStreamController &) = delete;

    // Starts capturing; the reason when there is no input device or it does not start. Nothing
    // happens while already running.
    std::optional<QString> start();
    // Both stop the capture and empty the pending bytes; stopAndDrain() hands them out (with the
    // audio already captured but not yet handed over), or nothing when there are none. Nothing
    // happens, and nothing is returned, when not running.
    std::optional<QByteArray> stopAndDrain();
    void stop();
    bool isRunning() const { return m_isRunning; }
    // The size of a chunk, in bytes (always whole samples).
    int chunkBytes() const { return m_chunkBytes; }

    std::function<void(QByteArray)> onChunk;
    std::function<void(QString)> onError;

private:
    void deliverConverted();
    void appendConverted();
    void checkInput();
    QByteArray takePending();

    AudioCaptureBackend &m_backend;
    RodaLogger m_logger;
    int m_chunkBytes;
    std::shared_ptr<AudioCaptureTap> m_tap;
    std::unique_ptr<AudioCaptureStream> m_stream;
    std::optional<AudioCaptureFormat> m_captureFormat;
    QByteArray m_chunkBuffer;
    bool m_isRunning = false;
    bool m_reportedInputLoss = false;
    // Receives the audio thread's hand-overs and the backend's signals on the main thread; gone
    // with the controller, so that nothing reaches a controller that no longer exists.
    std::unique_ptr<QObject> m_context;
};
