#pragma once

#include "platform/AudioDeviceSystem.h"

#include <QMap>

// Devices as a test sets them up. Each field left without a value reads as a failure of that
// read. Changes made through the methods below call the listeners at once, as the sound server's
// notifications would on the main thread.
class FakeAudioDeviceSystem final : public AudioDeviceSystem
{
    Q_OBJECT

public:
    struct Device
    {
        DeviceID id = 0;
        std::optional<QString> name;
        std::optional<QString> uid;
        std::optional<Transport> transport = Transport::BuiltIn;
        std::optional<QList<int>> inputStreamChannels = QList<int>{1};
        // Volume per element (mainElement, channels); an element without an entry cannot be read.
        QMap<int, float> volumes;
        bool volumeWritesFail = false;
    };

    // An input device with the usual readable fields.
    static Device input(DeviceID id, const QString &name, const QString &uid, Transport transport = Transport::BuiltIn);
    // An output device with a main volume.
    static Device output(DeviceID id, const QString &name, const QString &uid, float volume);

    using AudioDeviceSystem::AudioDeviceSystem;

    std::optional<QList<DeviceID>> deviceList() override;
    std::optional<DeviceID> defaultInputDevice() override { return m_defaultInput; }
    std::optional<DeviceID> defaultOutputDevice() override { return m_defaultOutput; }
    std::optional<QString> deviceName(DeviceID device) override;
    std::optional<QString> deviceUID(DeviceID device) override;
    std::optional<Transport> transport(DeviceID device) override;
    std::optional<QList<int>> inputStreamChannels(DeviceID device) override;
    std::optional<float> outputVolume(DeviceID device, int element) override;
    bool setOutputVolume(DeviceID device, int element, float volume) override;

    // Adds or replaces a device (by id) and announces the new list.
    void plug(const Device &device);
    void unplug(DeviceID id);
    void setDefaultInput(std::optional<DeviceID> id);
    void setDefaultOutput(std::optional<DeviceID> id) { m_defaultOutput = id; }
    // The device as it stands now, e.g. to read back a volume; null when there is none.
    Device *device(DeviceID id);

    bool deviceListReadable = true;
    bool watchable = true;
    // Every volume write attempted: (device, element, volume).
    struct VolumeWrite
    {
        DeviceID device;
        int element;
        float volume;
    };
    QList<VolumeWrite> volumeWrites;

protected:
    bool watchChanges() override { return watchable; }

private:
    QList<Device> m_devices;
    std::optional<DeviceID> m_defaultInput;
    std::optional<DeviceID> m_defaultOutput;
};
