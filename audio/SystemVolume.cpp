#include "audio/SystemVolume.h"

#include <algorithm>

std::optional<float> currentSystemVolume(AudioDeviceSystem &system)
{
    const std::optional<AudioDeviceSystem::DeviceID> device = system.defaultOutputDevice();
    return device ? outputDeviceVolume(system, *device) : std::nullopt;
}

bool setSystemVolume(AudioDeviceSystem &system, float volume)
{
    const std::optional<AudioDeviceSystem::DeviceID> device = system.defaultOutputDevice();
    return device && setOutputDeviceVolume(system, *device, volume);
}

std::optional<float> outputDeviceVolume(AudioDeviceSystem &system, AudioDeviceSystem::DeviceID device)
{
    if (const std::optional<float> volume = system.outputVolume(device, AudioDeviceSystem::mainElement))
        return volume;
    return system.outputVolume(device, 1);
}

bool setOutputDeviceVolume(AudioDeviceSystem &system, AudioDeviceSystem::DeviceID device, float volume)
{
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    if (system.setOutputVolume(device, AudioDeviceSystem::mainElement, clamped))
        return true;
    const bool first = system.setOutputVolume(device, 1, clamped);
    const bool second = system.setOutputVolume(device, 2, clamped);
    return first || second;
}
