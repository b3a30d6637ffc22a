#include "platform/testing/FakeAudioDeviceSystem.h"

FakeAudioDeviceSystem::Device FakeAudioDeviceSystem::input(DeviceID id, const QString &name, const QString &uid,
                                                           Transport transport)
{
    Device device;
    device.id = id;
    device.name = name;
    device.uid = uid;
    device.transport = transport;
    return device;
}

FakeAudioDeviceSystem::Device FakeAudioDeviceSystem::output(DeviceID id, const QString &name, const QString &uid, float volume)
{
    Device device = input(id, name, uid);
    device.inputStreamChannels = QList<int>{};
    device.volumes.insert(mainElement, volume);
    return device;
}

std::optional<QList<AudioDeviceSystem::DeviceID>> FakeAudioDeviceSystem::deviceList()
{
    if (!deviceListReadable)
        return std::nullopt;
    QList<DeviceID> ids;
    for (const Device &device : std::as_const(m_devices))
        ids.append(device.id);
    return ids;
}

std::optional<QString> FakeAudioDeviceSystem::deviceName(DeviceID id)
{
    const Device *found = device(id);
    return found ? found->name : std::nullopt;
}

std::optional<QString> FakeAudioDeviceSystem::deviceUID(DeviceID id)
{
    const Device *found = device(id);
    return found ? found->uid : std::nullopt;
}

std::optional<AudioDeviceSystem::Transport> FakeAudioDeviceSystem::transport(DeviceID id)
{
    const Device *found = device(id);
    return found ? found->transport : std::nullopt;
}

std::optional<QList<int>> FakeAudioDeviceSystem::inputStreamChannels(DeviceID id)
{
    const Device *found = device(id);
    return found ? found->inputStreamChannels : std::nullopt;
}

std::optional<float> FakeAudioDeviceSystem::outputVolume(DeviceID id, int element)
{
    const Device *found = device(id);
    if (!found || !found->volumes.contains(element))
        return std::nullopt;
    return found->volumes.value(element);
}

bool FakeAudioDeviceSystem::setOutputVolume(DeviceID id, int element, float volume)
{
    volumeWrites.append({id, element, volume});
    Device *found = device(id);
    if (!found || found->volumeWritesFail || !found->volumes.contains(element))
        return false;
    found->volumes[element] = volume;
    return true;
}

void FakeAudioDeviceSystem::plug(const Device &added)
{
    if (Device *existing = device(added.id))
        *existing = added;
    else
        m_devices.append(added);
    notifyChanged(Property::DeviceList);
}

void FakeAudioDeviceSystem::unplug(DeviceID id)
{
    m_devices.removeIf([id](const Device &device) { return device.id == id; });
    notifyChanged(Property::DeviceList);
}

void FakeAudioDeviceSystem::setDefaultInput(std::optional<DeviceID> id)
{
    m_defaultInput = id;
    notifyChanged(Property::DefaultInputDevice);
}

FakeAudioDeviceSystem::Device *FakeAudioDeviceSystem::device(DeviceID id)
{
    for (Device &device : m_devices) {
        if (device.id == id)
            return &device;
    }
    return nullptr;
}

#include "moc_FakeAudioDeviceSystem.cpp"
