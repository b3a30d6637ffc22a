#pragma once

#include "platform/AudioDeviceSystem.h"

#include <functional>
#include <memory>
#include <optional>

// Calls its handler on the main thread with the new default input device (no value when it
// cannot be read) each time the server's default input changes, until it is destroyed.
class AudioDefaultInputObserver
{
public:
    using Handler = std::function<void(std::optional<AudioDeviceSystem::DeviceID>)>;

    // No observer when changes cannot be watched. The system must outlive the observer.
    static std::unique_ptr<AudioDefaultInputObserver> make(AudioDeviceSystem &system, Handler handler);
    ~AudioDefaultInputObserver();
    AudioDefaultInputObserver(const AudioDefaultInputObserver &) = delete;
    AudioDefaultInputObserver &operator=(const AudioDefaultInputObserver &) = delete;

private:
    AudioDefaultInputObserver(AudioDeviceSystem &system, AudioDeviceSystem::ListenerID listener);

    AudioDeviceSystem &m_system;
    const AudioDeviceSystem::ListenerID m_listener;
};
