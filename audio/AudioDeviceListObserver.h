#pragma once

#include "platform/AudioDeviceSystem.h"

#include <functional>
#include <memory>

// Calls its handler on the main thread each time the server's device list changes, from its
// making until it is destroyed.
class AudioDeviceListObserver
{
public:
    // No observer when changes cannot be watched. The system must outlive the observer.
    static std::unique_ptr<AudioDeviceListObserver> make(AudioDeviceSystem &system, std::function<void()> handler);
    ~AudioDeviceListObserver();
    AudioDeviceListObserver(const AudioDeviceListObserver &) = delete;
    AudioDeviceListObserver &operator=(const AudioDeviceListObserver &) = delete;

private:
    AudioDeviceListObserver(AudioDeviceSystem &system, AudioDeviceSystem::ListenerID listener);

    AudioDeviceSystem &m_system;
    const AudioDeviceSystem::ListenerID m_listener;
};
