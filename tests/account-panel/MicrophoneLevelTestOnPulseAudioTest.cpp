#include "tests/account-panel/MicTestFixture.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/WaitLimit.h"

#include "account-panel/MicrophoneLevelTest.h"
#include "audio/WAVData.h"
#include "core/Localization.h"
#include "core/ProgramQuit.h"
#include "input/hotkeys/QtHotkeyScheduler.h"
#include "overlays/RecordingViewModel.h"
#include "platform/linux/PulseAudioCaptureBackend.h"
#include "platform/linux/PulseAudioDeviceSystem.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Three seconds of a 440 Hz sine at half scale, 16 kHz mono: a level of about 0.35.
QByteArray sineWAV()
{
    QByteArray pcm;
    for (int frame = 0; frame < 48000; ++frame) {
        char bytes[2];
        qToLittleEndian(qint16(std::lround(0.5 * 32767 * std::sin(2 * std::numbers::pi * 440 * frame / 16000.0))), bytes);
        pcm.append(bytes, 2);
    }
    return makeWAVData(pcm, 16000, 1);
}

} // namespace

class MicrophoneLevelTestOnPulseAudioTest : public SettingsModelTest
{
};

TEST_F(MicrophoneLevelTestOnPulseAudioTest, MeasuresAToneOnTheVirtualMicrophone)
{
    if (!PulseAudioServer::installed() || QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty())
        GTEST_SKIP() << "needs pulseaudio and paplay (scripts/setup installs them)";
    TestEnvironment environment;
    PulseAudioServer server(environment);
    if (!server.started())
        GTEST_SKIP() << "the PulseAudio server with a virtual microphone did not start";
    QTemporaryDir folder;
    const QString wavPath = folder.filePath(QStringLiteral("tone.wav"));
    QFile wav(wavPath);
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write(sineWAV());
    wav.close();

    PulseAudioDeviceSystem system;
    AudioInputDeviceManager manager(system);
    SettingsViewModel settings({*settingsStore, *hotkeyManager, manager, *analytics, experiment},
                               RodaLogger(QStringLiteral("settings")));
    settings.refreshInputDevices();
    PulseAudioCaptureBackend backend;
    RecordingViewModel recording;
    QtHotkeyScheduler scheduler;
    const ProgramQuit quit;
    MicrophoneLevelTest test({settings, manager, backend, recording, scheduler, quit});

    test.startMicTest();
    EXPECT_EQ(test.micTestPopoverDeviceName(),
              localizedFormat(QStringLiteral("account_panel_settings_audio_auto_detect_format"), {QStringLiteral("VirtualMic")}));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=virt"), wavPath});
    ASSERT_TRUE(QTest::qWaitFor([&] { return test.micTestPeakLevel() > 0.3f; }, testsupport::waitLimitMs))
        << "peak level " << test.micTestPeakLevel();
    // Each block's level is its root mean square: the sine's 0.5 / sqrt(2) for a long block, up to
    // its amplitude for a short one near a crest (a stream rebuilt under load may start with one).
    EXPECT_GE(test.micTestPeakLevel(), 0.5 / std::sqrt(2.0) - 0.05);
    EXPECT_LE(test.micTestPeakLevel(), 0.5 + 0.01);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == QProcess::NotRunning; }, testsupport::waitLimitMs));

    test.finishMicTest();
    const auto events = this->events(QStringLiteral("mic_test"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(textParam(events.first().params, QStringLiteral("mic")), QStringLiteral("VirtualMic"));
    EXPECT_EQ(isMicValid(events.first()), true);
}
