#pragma once

#include "platform/AudioDeviceSystem.h"

#include <QString>

#include <optional>

// How an audio device is attached to the machine.
enum class AudioTransportType {
    bluetooth,
    builtIn,
    usb,
    virtual_,
    aggregate,
    unknown,
};

// "bluetooth", "built_in", "usb", "virtual", "aggregate", "unknown".
QString rawValue(AudioTransportType type);
// Exactly the six raw values; no value for any other text.
std::optional<AudioTransportType> audioTransportTypeFromRaw(const QString &raw);
// The transport the sound server reports; unknown when it could not be read.
AudioTransportType audioTransportTypeFrom(std::optional<AudioDeviceSystem::Transport> transport);
