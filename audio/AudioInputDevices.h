#pragma once

#include "audio/AudioInputDeviceInfo.h"
#include "audio/AudioTransportType.h"
#include "platform/AudioDeviceSystem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reads of the sound server's devices. They keep no state: each call reads the server anew, and a
// read that fails gives no value (or an empty list), without a log line.

// The input devices a user may choose, in the server's order: devices with at least one input
// channel, a name and a UID, that are neither virtual nor aggregate.
QList<AudioInputDeviceInfo> availableInputDevices(AudioDeviceSystem &system);
// The default input's name, also when the list above leaves that device out.
std::optional<QString> defaultInputDeviceName(AudioDeviceSystem &system);
std::optional<QString> deviceName(AudioDeviceSystem &system, AudioDeviceSystem::DeviceID device);
std::optional<QString> deviceUID(AudioDeviceSystem &system, AudioDeviceSystem::DeviceID device);
// Only devices of availableInputDevices() are found; the UID is compared case-sensitively.
std::optional<AudioDeviceSystem::DeviceID> deviceID(AudioDeviceSystem &system, const QString &uid);
// The names of every device, inputs and outputs, skipping those whose name cannot be read.
QStringList allAudioDeviceNames(AudioDeviceSystem &system);
// Whether a device of this name exists, letter case aside (e.g. the loopback device).
bool audioDeviceExists(AudioDeviceSystem &system, const QString &name);
AudioTransportType transportType(AudioDeviceSystem &system, AudioDeviceSystem::DeviceID device);
