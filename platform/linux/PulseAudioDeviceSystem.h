#pragma once

#include "platform/AudioDeviceSystem.h"

#include <memory>
#include <mutex>

// The devices of a PulseAudio server (or PipeWire's PulseAudio service) through libpulse. Sinks
// are the outputs and sources the inputs; the monitor of the default sink is listed as the
// loopback device under systemAudioLoopbackName, the monitors of other sinks not at all. A
// device's UID is the server's name for it (the id the capture backend gives the same source), its
// name the server's description. The transport comes from the device's properties, and for a
// filter over another source from the source it is made over (PulseAudioSourceTransport.h):
// monitors, null devices and filters with nothing under them are virtual. Volumes are the sink's
// linear volume, 1.0 being the server's normal volume.
//
// The connection is made on first use and made again after the server went away. Reads block
// on a round trip to the server, one at a time.
class PulseAudioDeviceSystem final : public AudioDeviceSystem
{
    Q_OBJECT

public:
    explicit PulseAudioDeviceSystem(QObject *parent = nullptr);
    ~PulseAudioDeviceSystem() override;

    std::optional<QList<DeviceID>> deviceList() override;
    std::optional<DeviceID> defaultInputDevice() override;
    std::optional<DeviceID> defaultOutputDevice() override;
    std::optional<QString> deviceName(DeviceID device) override;
    std::optional<QString> deviceUID(DeviceID device) override;
    std::optional<Transport> transport(DeviceID device) override;
    std::optional<QList<int>> inputStreamChannels(DeviceID device) override;
    std::optional<float> outputVolume(DeviceID device, int element) override;
    bool setOutputVolume(DeviceID device, int element, float volume) override;

protected:
    bool watchChanges() override;

private:
    class Connection;

    // Called on libpulse's thread when the default devices or the list changed.
    void announce(Property property);

    std::mutex m_mutex;
    std::unique_ptr<Connection> m_connection;
};
