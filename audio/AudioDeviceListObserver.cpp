#include "audio/AudioDeviceListObserver.h"

std::unique_ptr<AudioDeviceListObserver> AudioDeviceListObserver::make(AudioDeviceSystem &system, std::function<void()> handler)
{
    const std::optional<AudioDeviceSystem::ListenerID> listener = system.addListener(AudioDeviceSystem::Property::DeviceList,
                                                                                     std::move(handler));
    if (!listener)
        return nullptr;
    return std::unique_ptr<AudioDeviceListObserver>(new AudioDeviceListObserver(system, *listener));
}

AudioDeviceListObserver::AudioDeviceListObserver(AudioDeviceSystem &system, AudioDeviceSystem::ListenerID listener)
    : m_system(system)
    , m_listener(listener)
{
}

AudioDeviceListObserver::~AudioDeviceListObserver()
{
    m_system.removeListener(m_listener);
}
