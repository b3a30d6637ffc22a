#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>

// The sound server's devices as the application reads them: the list of devices (inputs and
// outputs alike), the default input and output, each device's name, persistent UID, transport and
// input streams, and the output volume. Every read that fails gives no value. Reads may come from
// any thread; listeners are added, removed and called on the main thread.
class AudioDeviceSystem : public QObject
{
    Q_OBJECT

public:
    // The server's id of a device, valid until the device disappears.
    using DeviceID = quint32;
    using ListenerID = quint64;

    enum class Transport {
        BuiltIn,
        Usb,
        Bluetooth,
        BluetoothLowEnergy,
        // No hardware behind it: a loopback, a null device, a filter with nothing under it. A filter
        // over a microphone (echo cancellation, a remap) is that microphone.
        Virtual,
        Aggregate,
        Other,
    };

    enum class Property {
        DeviceList,
        DefaultInputDevice,
    };

    // The volume element that stands for the whole device; channels count from 1.
    static constexpr int mainElement = 0;
    // The name under which the loopback device (what the default output plays) is listed.
    static inline const QString systemAudioLoopbackName = QStringLiteral("Roda System Audio");

    using QObject::QObject;

    virtual std::optional<QList<DeviceID>> deviceList() = 0;
    virtual std::optional<DeviceID> defaultInputDevice() = 0;
    virtual std::optional<DeviceID> defaultOutputDevice() = 0;
    virtual std::optional<QString> deviceName(DeviceID device) = 0;
    virtual std::optional<QString> deviceUID(DeviceID device) = 0;
    virtual std::optional<Transport> transport(DeviceID device) = 0;
    // The channel count of each input stream; an empty list for a device without input.
    virtual std::optional<QList<int>> inputStreamChannels(DeviceID device) = 0;
    // Output volume from 0.0 to 1.0 of an element: mainElement or a channel.
    virtual std::optional<float> outputVolume(DeviceID device, int element) = 0;
    virtual bool setOutputVolume(DeviceID device, int element, float volume) = 0;

    // Calls `listener` on the main thread after every change of the property, until removed.
    // No value when changes cannot be watched (no connection to the sound server).
    std::optional<ListenerID> addListener(Property property, std::function<void()> listener);
    void removeListener(ListenerID id);

protected:
    // Whether changes can be watched; made sure of before a listener is added.
    virtual bool watchChanges() = 0;
    // Runs the listeners of the property; on the main thread.
    void notifyChanged(Property property);

private:
    struct Listener
    {
        Property property;
        std::function<void()> call;
    };

    std::map<ListenerID, Listener> m_listeners;
    ListenerID m_nextListenerID = 1;
};
