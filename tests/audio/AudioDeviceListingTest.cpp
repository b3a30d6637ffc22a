#include "audio/AudioDefaultInputObserver.h"
#include "audio/AudioDeviceListObserver.h"
#include "audio/AudioInputDevices.h"
#include "platform/testing/FakeAudioDeviceSystem.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using Device = FakeAudioDeviceSystem::Device;
using Transport = AudioDeviceSystem::Transport;

// A machine with two microphones the user may choose and every kind of device that must stay
// out of the list.
class AudioDeviceListingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        system.plug(FakeAudioDeviceSystem::input(1, QStringLiteral("Built-in Microphone"), QStringLiteral("builtin-mic")));
        system.plug(FakeAudioDeviceSystem::output(2, QStringLiteral("Speakers"), QStringLiteral("speakers"), 0.5f));
        system.plug(FakeAudioDeviceSystem::input(3, QStringLiteral("Roda System Audio"), QStringLiteral("speakers.monitor"),
                                                 Transport::Virtual));
        system.plug(
            FakeAudioDeviceSystem::input(4, QStringLiteral("Combined"), QStringLiteral("combined"), Transport::Aggregate));
        system.plug(FakeAudioDeviceSystem::input(5, QStringLiteral("Default"), QStringLiteral("CADefaultDeviceAggregate-1-2")));
        Device nameless = FakeAudioDeviceSystem::input(6, {}, QStringLiteral("nameless"));
        nameless.name.reset();
        system.plug(nameless);
        Device noUID = FakeAudioDeviceSystem::input(7, QStringLiteral("No UID"), {});
        noUID.uid.reset();
        system.plug(noUID);
        Device silent = FakeAudioDeviceSystem::input(8, QStringLiteral("Silent"), QStringLiteral("silent"));
        silent.inputStreamChannels = QList<int>{0, 0};
        system.plug(silent);
        Device unreadableStreams = FakeAudioDeviceSystem::input(9, QStringLiteral("Unreadable"), QStringLiteral("unreadable"));
        unreadableStreams.inputStreamChannels.reset();
        system.plug(unreadableStreams);
        Device noTransport = FakeAudioDeviceSystem::input(10, QStringLiteral("Odd Mic"), QStringLiteral("odd-mic"));
        noTransport.transport.reset();
        system.plug(noTransport);
        system.plug(FakeAudioDeviceSystem::input(11, QStringLiteral("USB Mic"), QStringLiteral("usb-mic"), Transport::Usb));
        system.setDefaultInput(11);
    }

    FakeAudioDeviceSystem system;
};

QStringList uidsOf(const QList<AudioInputDeviceInfo> &devices)
{
    QStringList uids;
    for (const AudioInputDeviceInfo &device : devices)
        uids.append(device.uid);
    return uids;
}

} // namespace

TEST_F(AudioDeviceListingTest, ListsOnlyChoosableInputsInTheServersOrder)
{
    const QList<AudioInputDeviceInfo> devices = availableInputDevices(system);
    EXPECT_EQ(uidsOf(devices),
              (QStringList{QStringLiteral("builtin-mic"), QStringLiteral("odd-mic"), QStringLiteral("usb-mic")}));
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(devices[0].id, 1u);
    EXPECT_EQ(devices[0].name, QStringLiteral("Built-in Microphone"));
    EXPECT_FALSE(devices[0].isDefault);
    EXPECT_EQ(devices[0].transportType, AudioTransportType::builtIn);
    EXPECT_EQ(devices[1].transportType, AudioTransportType::unknown) << "a transport that cannot be read";
    EXPECT_TRUE(devices[2].isDefault);
    EXPECT_EQ(devices[2].transportType, AudioTransportType::usb);
}

TEST_F(AudioDeviceListingTest, NoDeviceIsDefaultWhenTheDefaultCannotBeRead)
{
    system.setDefaultInput(std::nullopt);
    for (const AudioInputDeviceInfo &device : availableInputDevices(system))
        EXPECT_FALSE(device.isDefault) << device.uid.toStdString();
}

TEST_F(AudioDeviceListingTest, AnUnreadableListGivesNothing)
{
    system.deviceListReadable = false;
    EXPECT_TRUE(availableInputDevices(system).isEmpty());
    EXPECT_TRUE(allAudioDeviceNames(system).isEmpty());
    EXPECT_FALSE(audioDeviceExists(system, QStringLiteral("Speakers")));
    EXPECT_EQ(deviceID(system, QStringLiteral("usb-mic")), std::nullopt);
}

TEST_F(AudioDeviceListingTest, TheLoopbackIsFoundByNameInAnyLetterCaseThoughNotListed)
{
    EXPECT_TRUE(allAudioDeviceNames(system).contains(QStringLiteral("Roda System Audio")));
    EXPECT_TRUE(allAudioDeviceNames(system).contains(QStringLiteral("Speakers")));
    EXPECT_EQ(allAudioDeviceNames(system).size(), 10) << "every device but the nameless one";
    EXPECT_TRUE(audioDeviceExists(system, QStringLiteral("RODA SYSTEM AUDIO")));
    EXPECT_FALSE(audioDeviceExists(system, QStringLiteral("Roda System Audi")));
    EXPECT_EQ(deviceID(system, QStringLiteral("speakers.monitor")), std::nullopt);
}

TEST_F(AudioDeviceListingTest, DeviceIDMatchesTheUIDExactly)
{
    EXPECT_EQ(deviceID(system, QStringLiteral("usb-mic")), 11u);
    EXPECT_EQ(deviceID(system, QStringLiteral("USB-MIC")), std::nullopt);
    EXPECT_EQ(deviceID(system, QStringLiteral("usb-mic ")), std::nullopt);
}

TEST_F(AudioDeviceListingTest, TheDefaultInputsNameComesFromTheDeviceEvenWhenItIsNotListed)
{
    system.setDefaultInput(3);
    EXPECT_EQ(defaultInputDeviceName(system), QStringLiteral("Roda System Audio"));
    system.setDefaultInput(6);
    EXPECT_EQ(defaultInputDeviceName(system), std::nullopt);
    system.setDefaultInput(std::nullopt);
    EXPECT_EQ(defaultInputDeviceName(system), std::nullopt);
    EXPECT_EQ(deviceName(system, 99), std::nullopt);
    EXPECT_EQ(deviceUID(system, 7), std::nullopt);
}

TEST(AudioTransportTypeTest, MapsTheServersTransportsAndRawValues)
{
    struct Case
    {
        std::optional<Transport> transport;
        AudioTransportType type;
        const char *raw;
    };
    for (const Case &c :
         {Case{Transport::Bluetooth, AudioTransportType::bluetooth, "bluetooth"},
          Case{Transport::BluetoothLowEnergy, AudioTransportType::bluetooth, "bluetooth"},
          Case{Transport::BuiltIn, AudioTransportType::builtIn, "built_in"}, Case{Transport::Usb, AudioTransportType::usb, "usb"},
          Case{Transport::Virtual, AudioTransportType::virtual_, "virtual"},
          Case{Transport::Aggregate, AudioTransportType::aggregate, "aggregate"},
          Case{Transport::Other, AudioTransportType::unknown, "unknown"},
          Case{std::nullopt, AudioTransportType::unknown, "unknown"}}) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(audioTransportTypeFrom(c.transport), c.type);
        EXPECT_EQ(rawValue(c.type), QLatin1String(c.raw));
        EXPECT_EQ(audioTransportTypeFromRaw(QLatin1String(c.raw)), c.type);
    }
    for (const char *other : {"", "Bluetooth", "builtIn", "built-in", " usb"})
        EXPECT_EQ(audioTransportTypeFromRaw(QLatin1String(other)), std::nullopt) << other;
}

TEST(AudioInputDeviceInfoTest, IdentityIsTheUIDAlone)
{
    const AudioInputDeviceInfo a{1, QStringLiteral("mic"), QStringLiteral("Mic"), true, AudioTransportType::usb};
    const AudioInputDeviceInfo b{2, QStringLiteral("mic"), QStringLiteral("Other"), false, AudioTransportType::bluetooth};
    const AudioInputDeviceInfo c{1, QStringLiteral("Mic"), QStringLiteral("Mic"), true, AudioTransportType::usb};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(QSet<AudioInputDeviceInfo>({a, b, c}).size(), 2);
}

TEST(AudioDeviceObserverTest, ObserversCallTheirHandlersUntilDestroyed)
{
    FakeAudioDeviceSystem system;
    int listChanges = 0;
    QList<std::optional<AudioDeviceSystem::DeviceID>> defaults;
    auto listObserver = AudioDeviceListObserver::make(system, [&] { ++listChanges; });
    auto defaultObserver = AudioDefaultInputObserver::make(
        system, [&](std::optional<AudioDeviceSystem::DeviceID> id) { defaults.append(id); });
    ASSERT_TRUE(listObserver);
    ASSERT_TRUE(defaultObserver);

    system.plug(FakeAudioDeviceSystem::input(1, QStringLiteral("Mic"), QStringLiteral("mic")));
    system.setDefaultInput(1);
    system.setDefaultInput(std::nullopt);
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(defaults, (QList<std::optional<AudioDeviceSystem::DeviceID>>{1u, std::nullopt}));

    listObserver.reset();
    defaultObserver.reset();
    system.unplug(1);
    system.setDefaultInput(1);
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(defaults.size(), 2);
}

TEST(AudioDeviceObserverTest, NoObserverWhenChangesCannotBeWatched)
{
    FakeAudioDeviceSystem system;
    system.watchable = false;
    EXPECT_FALSE(AudioDeviceListObserver::make(system, [] {}));
    EXPECT_FALSE(AudioDefaultInputObserver::make(system, [](std::optional<AudioDeviceSystem::DeviceID>) {}));
}
