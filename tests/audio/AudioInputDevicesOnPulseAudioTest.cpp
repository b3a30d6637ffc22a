#include "audio/AudioInputDevices.h"
#include "platform/linux/PulseAudioDeviceSystem.h"
#include "tests/support/PulseAudioServer.h"

#include <gtest/gtest.h>

namespace {

bool loadModule(const QStringList &arguments)
{
    return PulseAudioServer::pactl(QStringList{QStringLiteral("load-module")} + arguments);
}

} // namespace

// The microphones a desktop sets up: filters over the microphone (here a remap) are
// listed and may be the default; monitors and sources with nothing under them stay out.
TEST(AudioInputDevicesOnPulseAudioTest, ListsFiltersOverTheMicrophoneAndLeavesOutMonitorsAndNullSources)
{
    if (!PulseAudioServer::installed())
        GTEST_SKIP() << "needs pulseaudio and pactl (scripts/setup installs them)";
    TestEnvironment environment;
    PulseAudioServer server(environment);
    if (!server.started())
        GTEST_SKIP() << "pulseaudio did not start on this machine";
    ASSERT_TRUE(
        loadModule({QStringLiteral("module-remap-source"), QStringLiteral("master=virtmic"),
                    QStringLiteral("source_name=remapped"), QStringLiteral("source_properties=device.description=RemappedMic")}));
    ASSERT_TRUE(loadModule({QStringLiteral("module-null-sink"), QStringLiteral("sink_name=second")}));
    ASSERT_TRUE(loadModule({QStringLiteral("module-null-source"), QStringLiteral("source_name=silence")}));
    ASSERT_TRUE(PulseAudioServer::pactl({QStringLiteral("set-default-source"), QStringLiteral("remapped")}));

    PulseAudioDeviceSystem system;
    const QList<AudioInputDeviceInfo> inputs = availableInputDevices(system);
    QStringList uids;
    QStringList defaults;
    for (const AudioInputDeviceInfo &input : inputs) {
        uids.append(input.uid);
        if (input.isDefault)
            defaults.append(input.uid);
    }
    EXPECT_EQ(uids, (QStringList{QStringLiteral("virtmic"), QStringLiteral("remapped")}));
    EXPECT_EQ(defaults, QStringList{QStringLiteral("remapped")});
    EXPECT_EQ(defaultInputDeviceName(system), QStringLiteral("RemappedMic"));
    EXPECT_TRUE(audioDeviceExists(system, AudioDeviceSystem::systemAudioLoopbackName)) << "the loopback is still there";
}
