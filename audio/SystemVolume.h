#pragma once

#include "platform/AudioDeviceSystem.h"

#include <optional>

// The output volume (0.0 to 1.0) of the default output device, or of a given output device.
// The whole device's volume is used where it has one, else the first channel is read and the
// first two channels are written.

std::optional<float> currentSystemVolume(AudioDeviceSystem &system);
// Clamps the volume to 0.0 to 1.0; true when it was set.
bool setSystemVolume(AudioDeviceSystem &system, float volume);

std::optional<float> outputDeviceVolume(AudioDeviceSystem &system, AudioDeviceSystem::DeviceID device);
bool setOutputDeviceVolume(AudioDeviceSystem &system, AudioDeviceSystem::DeviceID device, float volume);
