#pragma once

#include "audio/AudioFloatBuffer.h"
#include "audio/AudioFormatConverter.h"
#include "core/RodaLogger.h"
#include "platform/AudioCaptureFormat.h"

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// The part of a capture that runs on the audio thread: converts each captured buffer to the
// capture format while the tap is open and queues the result for the main thread. Everything it
// shares with the main thread (the open flag, the converter and the queue) is guarded by one
// lock, held while a buffer converts, so that closing the tap and taking the queue on the main
// thread gives exactly the audio converted before.
class AudioCaptureTap
{
public:
    // `onQueued` runs on the audio thread when the queue stops being empty; it must hand over to
    // the main thread at once (a queued call) and not call back into the tap.
    AudioCaptureTap(double captureRate, RodaLogger logger, std::function<void()> onQueued);

    // Audio thread: one captured buffer; dropped while the tap is closed. Each buffer goes
    // through the converter once.
    void process(const AudioCaptureBuffer &buffer);

    // Main thread.
    void setOpen(bool open);
    // Builds the converter for buffers of `format` ahead of the first buffer.
    void prepare(const AudioCaptureFormat &format);
    // Drops the converter and whatever waits in the queue; the next buffer builds a converter.
    void reset();
    std::vector<AudioFloatBuffer> takeConverted();

private:
    bool ensureConverter(const AudioCaptureFormat &format);

    const double m_captureRate;
    const RodaLogger m_logger;
    const std::function<void()> m_onQueued;
    std::mutex m_mutex;
    bool m_open = false;
    std::optional<AudioFormatConverter> m_converter;
    std::vector<AudioFloatBuffer> m_converted;
};
