#include "audio/AudioDefaultInputObserver.h"

std::unique_ptr<AudioDefaultInputObserver> AudioDefaultInputObserver::make(AudioDeviceSystem &system, Handler handler)
{
    auto listener = [&system, handler = std::move(handler)] { handler(system.defaultInputDevice()); };
    const std::optional<AudioDeviceSystem::ListenerID> id = system.addListener(AudioDeviceSystem::Property::DefaultInputDevice,
                                                                               std::move(listener));
    if (!id)
        return nullptr;
    return std::unique_ptr<AudioDefaultInputObserver>(new AudioDefaultInputObserver(system, *id));
}

AudioDefaultInputObserver::AudioDefaultInputObserver(AudioDeviceSystem &system, AudioDeviceSystem::ListenerID listener)
    : m_system(system)
    , m_listener(listener)
{
}

AudioDefaultInputObserver::~AudioDefaultInputObserver()
{
    m_system.removeListener(m_listener);
}
