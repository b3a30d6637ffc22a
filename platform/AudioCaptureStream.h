#pragma once

#include "platform/AudioCaptureFormat.h"

#include <QString>

#include <functional>
#include <optional>

// Audio from one input device. Made by an AudioCaptureBackend, used on the thread that made it;
// only the buffer handler runs elsewhere, on the stream's own audio thread.
class AudioCaptureStream
{
public:
    // Called on the audio thread with each captured block, while the stream runs.
    using BufferHandler = std::function<void(const AudioCaptureBuffer &buffer)>;

    virtual ~AudioCaptureStream() = default;

    // The device's name as people see it.
    virtual QString deviceName() const = 0;
    // The format the device delivers now; not valid when the device is gone.
    virtual AudioCaptureFormat format() const = 0;
    // Set before start(); replaces the previous handler.
    virtual void setBufferHandler(BufferHandler handler) = 0;
    // Starts capturing. The reason when the device does not start.
    virtual std::optional<QString> start() = 0;
    // Stops capturing; when it returns, the handler is not running and will not run again.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};
