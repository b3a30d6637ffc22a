#include "audio/SystemAudioMuteController.h"
#include "audio/SystemVolume.h"
#include "core/UserDefaults.h"
#include "platform/testing/FakeAudioDeviceSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Element = int;
constexpr Element mainElement = AudioDeviceSystem::mainElement;
const QString muteCategory = QStringLiteral("com.kesto.agent.audio.mute");

// Speakers at 0.7 are the default output; headphones at 0.4 are plugged in as well.
class SystemAudioMuteControllerTest : public ::testing::Test
{
protected:
    SystemAudioMuteControllerTest()
    {
        system.plug(FakeAudioDeviceSystem::output(1, QStringLiteral("Speakers"), QStringLiteral("speakers"), 0.7f));
        system.plug(FakeAudioDeviceSystem::output(2, QStringLiteral("Headphones"), QStringLiteral("headphones"), 0.4f));
        system.setDefaultOutput(1);
    }

    float volumeOf(AudioDeviceSystem::DeviceID id, Element element = mainElement)
    {
        return system.device(id)->volumes.value(element, -1.0f);
    }

    // Whether a restore is pending in the file, as the next start reads it.
    bool pendingOnDisk() const
    {
        return UserDefaults(environment.settingsFilePath()).contains(SystemAudioMuteController::pendingRestoreKey);
    }

    TestEnvironment environment;
    UserDefaults defaults{environment.settingsFilePath()};
    FakeAudioDeviceSystem system;
    LogCapture capture;
};

} // namespace

TEST_F(SystemAudioMuteControllerTest, MutesAndRestoresTheVolume)
{
    SystemAudioMuteController controller(system, defaults);
    controller.muteSystemAudio();
    EXPECT_TRUE(controller.isMuted());
    EXPECT_EQ(volumeOf(1), 0.0f);
    EXPECT_EQ(controller.previousVolume(), 0.7f);

    controller.unmuteSystemAudio();
    EXPECT_FALSE(controller.isMuted());
    EXPECT_EQ(controller.previousVolume(), std::nullopt);
    EXPECT_EQ(volumeOf(1), 0.7f);
    EXPECT_EQ(volumeOf(2), 0.4f);
    const QStringList lines = capture.messages(muteCategory);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] System audio muted, previous volume: 0.7"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("] System audio restored to volume: 0.7"))) << lines[1].toStdString();
}

TEST_F(SystemAudioMuteControllerTest, MutingTwiceKeepsTheFirstVolume)
{
    SystemAudioMuteController controller(system, defaults);
    controller.muteSystemAudio();
    controller.muteSystemAudio();
    controller.unmuteSystemAudio();
    EXPECT_EQ(volumeOf(1), 0.7f);
}

TEST_F(SystemAudioMuteControllerTest, RestoringWithoutAMuteDoesNothing)
{
    SystemAudioMuteController controller(system, defaults);
    controller.unmuteSystemAudio();
    EXPECT_TRUE(system.volumeWrites.isEmpty());
    EXPECT_TRUE(capture.messages(muteCategory).isEmpty());
}

TEST_F(SystemAudioMuteControllerTest, ADeviceWithoutAMainVolumeUsesItsFirstTwoChannels)
{
    FakeAudioDeviceSystem::Device stereo = FakeAudioDeviceSystem::output(3, QStringLiteral("Stereo"), QStringLiteral("stereo"),
                                                                         0);
    stereo.volumes = {{1, 0.6f}, {2, 0.5f}};
    system.plug(stereo);
    system.setDefaultOutput(3);
    EXPECT_EQ(currentSystemVolume(system), 0.6f);

    SystemAudioMuteController controller(system, defaults);
    controller.muteSystemAudio();
    EXPECT_EQ(volumeOf(3, 1), 0.0f);
    EXPECT_EQ(volumeOf(3, 2), 0.0f);
    controller.unmuteSystemAudio();
    EXPECT_EQ(volumeOf(3, 1), 0.6f);
    EXPECT_EQ(volumeOf(3, 2), 0.6f);
}

TEST_F(SystemAudioMuteControllerTest, SetSystemVolumeClampsAndReportsFailure)
{
    EXPECT_TRUE(setSystemVolume(system, 1.5f));
    EXPECT_EQ(volumeOf(1), 1.0f);
    EXPECT_TRUE(setSystemVolume(system, -1.0f));
    EXPECT_EQ(volumeOf(1), 0.0f);
    system.device(1)->volumeWritesFail = true;
    EXPECT_FALSE(setSystemVolume(system, 0.5f));
    system.setDefaultOutput(std::nullopt);
    EXPECT_FALSE(setSystemVolume(system, 0.5f));
    EXPECT_EQ(currentSystemVolume(system), std::nullopt);
}

TEST_F(SystemAudioMuteControllerTest, AVolumeThatCannotBeReadLeavesTheOutputAlone)
{
    system.setDefaultOutput(std::nullopt);
    SystemAudioMuteController controller(system, defaults);
    controller.muteSystemAudio();
    EXPECT_FALSE(controller.isMuted());
    EXPECT_TRUE(system.volumeWrites.isEmpty());
    EXPECT_TRUE(capture.messages(muteCategory).value(0).endsWith(QStringLiteral("] Failed to get current system volume")));
}

TEST_F(SystemAudioMuteControllerTest, AFailedMuteLeavesTheControllerUnmuted)
{
    system.device(1)->volumeWritesFail = true;
    SystemAudioMuteController controller(system, defaults);
    controller.muteSystemAudio();
    EXPECT_FALSE(controller.isMuted());
    EXPECT_EQ(controller.previousVolume(), 0.7f);
    EXPECT_FALSE(pendingOnDisk()) << "nothing to undo";
    EXPECT_TRUE(capture.messages(muteCategory).value(0).endsWith(QStringLiteral("] Failed to mute system audio")));

    system.volumeWrites.clear();
    controller.unmuteSystemAudio();
    EXPECT_TRUE(system.volumeWrites.isEmpty());
}

TEST_F(SystemAudioMuteControllerTest, AFailedRestoreStillEndsTheMute)
{
    SystemAudioMuteController controller(system, defaults);
    controller.muteSystemAudio();
    system.device(1)->volumeWritesFail = true;
    controller.unmuteSystemAudio();
    EXPECT_FALSE(controller.isMuted());
    EXPECT_EQ(controller.previousVolume(), std::nullopt);
    EXPECT_TRUE(capture.messages(muteCategory).last().endsWith(QStringLiteral("] Failed to restore system volume")));
}

TEST_F(SystemAudioMuteControllerTest, TheRestoreGoesToTheDeviceThatWasMuted)
{
    SystemAudioMuteController controller(system, defaults);
    controller.muteSystemAudio();
    system.setDefaultOutput(2);
    controller.unmuteSystemAudio();
    EXPECT_EQ(volumeOf(1), 0.7f);
    EXPECT_EQ(volumeOf(2), 0.4f) << "the new default keeps its volume";
}

TEST_F(SystemAudioMuteControllerTest, TheRestoreFindsTheMutedDeviceAgainUnderANewID)
{
    SystemAudioMuteController controller(system, defaults);
    controller.muteSystemAudio();
    system.unplug(1);
    system.plug(FakeAudioDeviceSystem::output(7, QStringLiteral("Speakers"), QStringLiteral("speakers"), 0.0f));
    controller.unmuteSystemAudio();
    EXPECT_EQ(volumeOf(7), 0.7f);
}

TEST_F(SystemAudioMuteControllerTest, ThePreviousVolumeIsOnDiskOnlyWhileMuted)
{
    SystemAudioMuteController controller(system, defaults);
    controller.muteSystemAudio();
    EXPECT_TRUE(pendingOnDisk());
    controller.unmuteSystemAudio();
    EXPECT_FALSE(pendingOnDisk());
}

// A run that muted the output and then crashed: the next start gives the volume back to the
// device that was muted, once, unless the user has set a volume since. The controller does
// nothing when destroyed, so dropping it without a restore is what a crash leaves behind.
TEST_F(SystemAudioMuteControllerTest, AMuteLeftBehindByACrashIsUndoneAtTheNextStart)
{
    struct Case
    {
        const char *name;
        float volumeAtStart;
        float expected;
    };
    for (const Case &c : {Case{"still silent", 0.0f, 0.7f}, Case{"the user set a volume since", 0.3f, 0.3f}}) {
        SCOPED_TRACE(c.name);
        system.device(1)->volumes[mainElement] = 0.7f;
        system.setDefaultOutput(1);
        {
            UserDefaults crashedRun(environment.settingsFilePath());
            SystemAudioMuteController(system, crashedRun).muteSystemAudio();
        }
        system.setDefaultOutput(2);
        system.device(1)->volumes[mainElement] = c.volumeAtStart;

        UserDefaults nextRun(environment.settingsFilePath());
        SystemAudioMuteController next(system, nextRun);

        EXPECT_EQ(volumeOf(1), c.expected);
        EXPECT_EQ(volumeOf(2), 0.4f);
        EXPECT_FALSE(next.isMuted());
        EXPECT_FALSE(pendingOnDisk());
    }
}

TEST_F(SystemAudioMuteControllerTest, ALeftOverMuteWaitsWhileTheSoundServerCannotBeRead)
{
    SystemAudioMuteController(system, defaults).muteSystemAudio();
    system.deviceListReadable = false;
    {
        UserDefaults serverDown(environment.settingsFilePath());
        const SystemAudioMuteController waiting(system, serverDown);
    }
    EXPECT_EQ(volumeOf(1), 0.0f);
    EXPECT_TRUE(pendingOnDisk());

    system.deviceListReadable = true;
    UserDefaults serverUp(environment.settingsFilePath());
    const SystemAudioMuteController restoring(system, serverUp);
    EXPECT_EQ(volumeOf(1), 0.7f);
}

TEST_F(SystemAudioMuteControllerTest, ALeftOverVolumeOutsideItsRangeIsBroughtIntoIt)
{
    struct Case
    {
        const char *name;
        QJsonValue stored;
        float expected;
    };
    const Case cases[] = {{"far above", 1e300, 1.0f}, {"below", -3.0, 0.0f}, {"text", QStringLiteral("0.5"), 0.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        system.device(1)->volumes[mainElement] = 0.0f;
        {
            UserDefaults crashedRun(environment.settingsFilePath());
            const QJsonObject entry{{QStringLiteral("uid"), QStringLiteral("speakers")}, {QStringLiteral("volume"), c.stored}};
            crashedRun.setData(SystemAudioMuteController::pendingRestoreKey, QJsonDocument(entry).toJson());
        }
        UserDefaults nextRun(environment.settingsFilePath());
        const SystemAudioMuteController next(system, nextRun);

        EXPECT_EQ(volumeOf(1), c.expected);
        EXPECT_FALSE(pendingOnDisk());
    }
}
