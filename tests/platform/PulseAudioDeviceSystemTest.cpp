#include "platform/linux/PulseAudioDeviceSystem.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/RunTask.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using DeviceID = AudioDeviceSystem::DeviceID;
using Transport = AudioDeviceSystem::Transport;

// The raw volume of each channel of a sink, as pactl reads it.
QList<int> sinkVolumes(const QString &sink)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), {QStringLiteral("get-sink-volume"), sink});
    process.waitForFinished();
    const QString output = QString::fromUtf8(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
    QList<int> volumes;
    static const QRegularExpression raw(QStringLiteral(":\\s*(\\d+) /"));
    for (auto match = raw.globalMatch(output); match.hasNext();)
        volumes.append(match.next().captured(1).toInt());
    return volumes;
}

std::optional<DeviceID> deviceWithUID(AudioDeviceSystem &system, const QString &uid)
{
    for (const DeviceID id : system.deviceList().value_or(QList<DeviceID>{})) {
        if (system.deviceUID(id) == uid)
            return id;
    }
    return std::nullopt;
}

class PulseAudioDeviceSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PulseAudioServer::installed())
            GTEST_SKIP() << "needs pulseaudio and pactl (scripts/setup installs them)";
        server = std::make_unique<PulseAudioServer>(environment);
        if (!server->started())
            GTEST_SKIP() << "pulseaudio did not start on this machine";
        // A second microphone that claims to sit on USB.
        ASSERT_TRUE(PulseAudioServer::pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                                             QStringLiteral("master=virt.monitor"), QStringLiteral("source_name=usbmic"),
                                             QStringLiteral("source_properties='device.description=UsbMic device.bus=usb'")}));
        ASSERT_TRUE(PulseAudioServer::pactl({QStringLiteral("set-default-source"), QStringLiteral("usbmic")}));
    }

    TestEnvironment environment;
    std::unique_ptr<PulseAudioServer> server;
};

} // namespace

TEST_F(PulseAudioDeviceSystemTest, ReadsTheServersDevicesWithTheirTransports)
{
    PulseAudioDeviceSystem system;
    const std::optional<DeviceID> output = deviceWithUID(system, QStringLiteral("virt"));
    const std::optional<DeviceID> loopback = deviceWithUID(system, QStringLiteral("virt.monitor"));
    const std::optional<DeviceID> virtualMic = deviceWithUID(system, QStringLiteral("virtmic"));
    const std::optional<DeviceID> usbMic = deviceWithUID(system, QStringLiteral("usbmic"));
    ASSERT_TRUE(output && loopback && virtualMic && usbMic);
    EXPECT_EQ(system.deviceList()->size(), 4) << "the monitors of other sinks are left out";

    EXPECT_EQ(system.defaultOutputDevice(), output);
    EXPECT_EQ(system.defaultInputDevice(), usbMic);

    EXPECT_EQ(system.deviceName(*output), QStringLiteral("Null Output"));
    EXPECT_EQ(system.deviceName(*loopback), AudioDeviceSystem::systemAudioLoopbackName);
    EXPECT_EQ(system.deviceName(*virtualMic), QStringLiteral("VirtualMic"));
    EXPECT_EQ(system.deviceName(*usbMic), QStringLiteral("UsbMic"));

    EXPECT_EQ(system.transport(*output), Transport::Virtual);
    EXPECT_EQ(system.transport(*loopback), Transport::Virtual);
    EXPECT_EQ(system.transport(*virtualMic), Transport::Other) << "a microphone made over an output's monitor";
    EXPECT_EQ(system.transport(*usbMic), Transport::Usb);

    EXPECT_EQ(system.inputStreamChannels(*output), QList<int>{});
    EXPECT_EQ(system.inputStreamChannels(*usbMic), QList<int>{2});

    EXPECT_EQ(system.deviceName(DeviceID(9999)), std::nullopt);
    EXPECT_EQ(system.outputVolume(*usbMic, AudioDeviceSystem::mainElement), std::nullopt) << "inputs have no output volume";
}

// Desktops put filters over the microphone (echo cancellation, remaps): the filter is the
// microphone the user speaks into, so it is attached as the source under it is. (Echo cancellation
// is read the same way, by its master; on a loaded machine the module can keep the server too busy
// to answer, so its shape is in PulseAudioSourceTransportTest.)
TEST_F(PulseAudioDeviceSystemTest, AFilterOverASourceTakesTheTransportOfTheSourceUnderIt)
{
    const auto load = [](const QStringList &arguments) {
        return PulseAudioServer::pactl(QStringList{QStringLiteral("load-module")} + arguments);
    };
    ASSERT_TRUE(load(
        {QStringLiteral("module-remap-source"), QStringLiteral("master=usbmic"), QStringLiteral("source_name=usbmic.remapped")}));
    ASSERT_TRUE(load({QStringLiteral("module-remap-source"), QStringLiteral("master=usbmic.remapped"),
                      QStringLiteral("source_name=usbmic.twice")}));
    ASSERT_TRUE(load({QStringLiteral("module-remap-source"), QStringLiteral("master=virtmic"),
                      QStringLiteral("source_name=virtmic.remapped")}));
    ASSERT_TRUE(load({QStringLiteral("module-null-source"), QStringLiteral("source_name=silence")}));
    ASSERT_TRUE(load({QStringLiteral("module-remap-source"), QStringLiteral("master=silence"),
                      QStringLiteral("source_name=silence.remapped")}));

    PulseAudioDeviceSystem system;
    const struct
    {
        const char *uid;
        Transport transport;
    } cases[] = {
        {"usbmic.remapped", Transport::Usb}, {"usbmic.twice", Transport::Usb},         {"virtmic.remapped", Transport::Other},
        {"silence", Transport::Virtual},     {"silence.remapped", Transport::Virtual}, {"virt.monitor", Transport::Virtual},
    };
    for (const auto &[uid, transport] : cases) {
        SCOPED_TRACE(uid);
        const std::optional<DeviceID> device = deviceWithUID(system, QString::fromLatin1(uid));
        ASSERT_TRUE(device);
        EXPECT_EQ(system.transport(*device), transport);
    }
}

TEST_F(PulseAudioDeviceSystemTest, WritesTheOutputVolumeOfTheWholeDeviceOrOfAChannel)
{
    PulseAudioDeviceSystem system;
    const std::optional<DeviceID> output = system.defaultOutputDevice();
    ASSERT_TRUE(output);
    EXPECT_EQ(system.outputVolume(*output, AudioDeviceSystem::mainElement), 1.0f);

    ASSERT_TRUE(system.setOutputVolume(*output, AudioDeviceSystem::mainElement, 0.5f));
    EXPECT_EQ(sinkVolumes(QStringLiteral("virt")), (QList<int>{32768, 32768}));
    ASSERT_TRUE(system.setOutputVolume(*output, 2, 0.25f));
    EXPECT_EQ(sinkVolumes(QStringLiteral("virt")), (QList<int>{32768, 16384}));
    EXPECT_EQ(system.outputVolume(*output, 2), 0.25f);
    EXPECT_EQ(system.outputVolume(*output, AudioDeviceSystem::mainElement), 0.5f) << "the loudest channel";

    ASSERT_TRUE(system.setOutputVolume(*output, AudioDeviceSystem::mainElement, 0.0f));
    EXPECT_EQ(sinkVolumes(QStringLiteral("virt")), (QList<int>{0, 0}));
    ASSERT_TRUE(system.setOutputVolume(*output, AudioDeviceSystem::mainElement, 1.0f));
    EXPECT_EQ(sinkVolumes(QStringLiteral("virt")), (QList<int>{65536, 65536}));
    EXPECT_FALSE(system.setOutputVolume(*output, 3, 0.5f)) << "a stereo output has no third channel";
}

TEST_F(PulseAudioDeviceSystemTest, AnnouncesNewDevicesAndANewDefaultInputOnTheMainThread)
{
    PulseAudioDeviceSystem system;
    ASSERT_TRUE(system.deviceList()) << "connected before anyone listens, as the device manager does";
    int listChanges = 0;
    int defaultChanges = 0;
    ASSERT_TRUE(system.addListener(AudioDeviceSystem::Property::DeviceList, [&] { ++listChanges; }));
    ASSERT_TRUE(system.addListener(AudioDeviceSystem::Property::DefaultInputDevice, [&] { ++defaultChanges; }));

    ASSERT_TRUE(PulseAudioServer::pactl(
        {QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=second")}));
    EXPECT_TRUE(testsupport::waitFor([&] { return listChanges > 0; }));
    ASSERT_TRUE(PulseAudioServer::pactl({QStringLiteral("set-default-source"), QStringLiteral("virtmic")}));
    EXPECT_TRUE(testsupport::waitFor([&] { return defaultChanges > 0; }));
    EXPECT_EQ(system.defaultInputDevice(), deviceWithUID(system, QStringLiteral("virtmic")));

    // The loopback follows the default output.
    ASSERT_TRUE(PulseAudioServer::pactl({QStringLiteral("set-default-sink"), QStringLiteral("second")}));
    EXPECT_EQ(system.deviceName(*deviceWithUID(system, QStringLiteral("second.monitor"))),
              AudioDeviceSystem::systemAudioLoopbackName);
    EXPECT_EQ(deviceWithUID(system, QStringLiteral("virt.monitor")), std::nullopt);
}

TEST(PulseAudioDeviceSystemOfflineTest, WithoutAServerEveryReadFails)
{
    TestEnvironment environment;
    environment.setVariable("PULSE_SERVER", "unix:" + environment.root().toLocal8Bit() + "/none");
    PulseAudioDeviceSystem system;
    EXPECT_EQ(system.deviceList(), std::nullopt);
    EXPECT_EQ(system.defaultInputDevice(), std::nullopt);
    EXPECT_EQ(system.defaultOutputDevice(), std::nullopt);
    EXPECT_EQ(system.deviceName(0), std::nullopt);
    EXPECT_FALSE(system.setOutputVolume(0, AudioDeviceSystem::mainElement, 0.5f));
    EXPECT_FALSE(system.addListener(AudioDeviceSystem::Property::DeviceList, [] {}));
}
