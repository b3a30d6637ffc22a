#include "audio/AudioInputDevices.h"

#include <algorithm>

namespace {

bool hasInputChannels(AudioDeviceSystem &system, AudioDeviceSystem::DeviceID device)
{
    const std::optional<QList<int>> channels = system.inputStreamChannels(device);
    return channels && std::any_of(channels->cbegin(), channels->cend(), [](int count) { return count > 0; });
}

// The platform's own default aggregate device, which mirrors another device.
bool isDefaultAggregate(const QString &name, const QString &uid)
{
    return (name + uid).toLower().contains(QLatin1String("cadefaultdeviceaggregate"));
}

} // namespace

QList<AudioInputDeviceInfo> availableInputDevices(AudioDeviceSystem &system)
{
    const std::optional<QList<AudioDeviceSystem::DeviceID>> devices = system.deviceList();
    if (!devices)
        return {};
    const std::optional<AudioDeviceSystem::DeviceID> defaultInput = system.defaultInputDevice();
    QList<AudioInputDeviceInfo> inputs;
    for (const AudioDeviceSystem::DeviceID device : *devices) {
        if (!hasInputChannels(system, device))
            continue;
        const std::optional<QString> name = system.deviceName(device);
        if (!name)
            continue;
        const std::optional<QString> uid = system.deviceUID(device);
        if (!uid || isDefaultAggregate(*name, *uid))
            continue;
        const AudioTransportType transport = transportType(system, device);
        if (transport == AudioTransportType::aggregate || transport == AudioTransportType::virtual_)
            continue;
        inputs.append({device, *uid, *name, defaultInput == device, transport});
    }
    return inputs;
}

std::optional<QString> defaultInputDeviceName(AudioDeviceSystem &system)
{
    const std::optional<AudioDeviceSystem::DeviceID> device = system.defaultInputDevice();
    return device ? system.deviceName(*device) : std::nullopt;
}

std::optional<QString> deviceName(AudioDeviceSystem &system, AudioDeviceSystem::DeviceID device)
{
    return system.deviceName(device);
}

std::optional<QString> deviceUID(AudioDeviceSystem &system, AudioDeviceSystem::DeviceID device)
{
    return system.deviceUID(device);
}

std::optional<AudioDeviceSystem::DeviceID> deviceID(AudioDeviceSystem &system, const QString &uid)
{
    for (const AudioInputDeviceInfo &info : availableInputDevices(system)) {
        if (info.uid == uid)
            return info.id;
    }
    return std::nullopt;
}

QStringList allAudioDeviceNames(AudioDeviceSystem &system)
{
    QStringList names;
    for (const AudioDeviceSystem::DeviceID device : system.deviceList().value_or(QList<AudioDeviceSystem::DeviceID>{})) {
        if (const std::optional<QString> name = system.deviceName(device))
            names.append(*name);
    }
    return names;
}

bool audioDeviceExists(AudioDeviceSystem &system, const QString &name)
{
    const QString wanted = name.toLower();
    const QStringList names = allAudioDeviceNames(system);
    return std::any_of(names.cbegin(), names.cend(), [&](const QString &each) { return each.toLower() == wanted; });
}

AudioTransportType transportType(AudioDeviceSystem &system, AudioDeviceSystem::DeviceID device)
{
    return audioTransportTypeFrom(system.transport(device));
}
