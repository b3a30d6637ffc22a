#include "tests/account-panel/MicTestFixture.h"

#include "core/Localization.h"
#include "core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Blocked = AudioInputDeviceManager::BlockedByActiveDictation;

QString autoDetect(const QString &name)
{
    return localizedFormat(QStringLiteral("account_panel_settings_audio_auto_detect_format"), {name});
}

} // namespace

class MicrophoneLevelTestTest : public MicTestFixture
{
};

TEST_F(MicrophoneLevelTestTest, MeasuresTheMicrophoneInUseAndReportsWhetherItHeardAnything)
{
    struct Case
    {
        const char *name;
        std::optional<QString> chosen;
        float level;
        QString shownName;
        QString mic;
        QString micType;
        bool valid;
    };
    const QList<Case> cases{
        {"system default", std::nullopt, 8192 / 32767.0f, autoDetect(QStringLiteral("Built-in Microphone")),
         QStringLiteral("Built-in Microphone"), QStringLiteral("auto"), true},
        {"chosen by hand, silent", usb, 0, QStringLiteral("USB Microphone"), QStringLiteral("USB Microphone"),
         QStringLiteral("manual"), false},
        {"chosen by hand, loud", bluetooth, 0.5f, QStringLiteral("Headset"), QStringLiteral("Headset"), QStringLiteral("manual"),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->selectInputDevice(c.chosen);
        const qsizetype before = micTestEvents().size();
        micTest->startMicTest();
        clock.runDue();
        ASSERT_EQ(backend.runningStreamCount(), 1);
        EXPECT_EQ(micTest->micTestPopoverDeviceName(), c.shownName);
        playBlock();
        EXPECT_NEAR(micTest->micLevel(), c.level, 1e-4);

        micTest->finishMicTest();
        EXPECT_FALSE(micTest->isMicTesting());
        EXPECT_EQ(backend.runningStreamCount(), 0);
        const auto events = micTestEvents();
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_EQ(textParam(events.last().params, QStringLiteral("mic")), c.mic);
        EXPECT_EQ(textParam(events.last().params, QStringLiteral("mic_type")), c.micType);
        EXPECT_EQ(isMicValid(events.last()), c.valid);
        // The test reads the chosen device directly: the system's default input stays as it was.
        EXPECT_EQ(devices.defaultInputDevice(), 1u);
    }
}

TEST_F(MicrophoneLevelTestTest, AStreamThatNeverRanTellsNothingUnlessThereIsNoMicrophone)
{
    micTest->startMicTest();
    micTest->startMicTest(); // already running: nothing more
    EXPECT_TRUE(micTest->isMicTesting());
    micTest->finishMicTest();
    clock.advance(5);
    EXPECT_EQ(backend.device(builtIn)->startAttempts, 0);
    EXPECT_TRUE(micTestEvents().isEmpty());

    for (const AudioDeviceSystem::DeviceID id : {1, 2, 3})
        devices.unplug(id);
    micTest->startMicTest();
    clock.advance(5);
    EXPECT_TRUE(micTest->isMicTesting());
    const QString noMicrophone = localizedString(QStringLiteral("account_panel_settings_audio_no_available_microphone"));
    EXPECT_EQ(micTest->micTestPopoverDeviceName(), noMicrophone);
    EXPECT_EQ(backend.device(builtIn)->startAttempts, 0);
    micTest->finishMicTest();
    const auto events = micTestEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(textParam(events.last().params, QStringLiteral("mic")), noMicrophone);
    EXPECT_EQ(isMicValid(events.last()), false);
}

TEST_F(MicrophoneLevelTestTest, ASilentStreamIsRebuiltOnceAfterTheWatchdog)
{
    micTest->startMicTest();
    clock.runDue();
    clock.advance(0.89);
    EXPECT_EQ(backend.runningStreamCount(), 1);

    clock.advance(0.01);
    EXPECT_EQ(backend.runningStreamCount(), 0);
    EXPECT_EQ(micTest->retiringEngineCount(), 1);
    clock.advance(0.15);
    EXPECT_EQ(backend.device(builtIn)->startAttempts, 2);
    EXPECT_EQ(backend.runningStreamCount(), 1);

    // Still nothing: left alone this time. The retired stream is freed after its grace period.
    clock.advance(2);
    EXPECT_EQ(backend.device(builtIn)->startAttempts, 2);
    EXPECT_EQ(backend.runningStreamCount(), 1);
    EXPECT_EQ(micTest->retiringEngineCount(), 0);
    playBlock();
    EXPECT_GT(micTest->micLevel(), 0.2f);
}

TEST_F(MicrophoneLevelTestTest, AFailedStartIsRetriedOnceAfterAPause)
{
    struct Case
    {
        const char *name;
        int failingStarts;
        bool measures;
    };
    for (const Case &c : {Case{"first start fails", 1, true}, Case{"both starts fail", 2, false}}) {
        SCOPED_TRACE(c.name);
        backend.failNextStarts(builtIn, c.failingStarts);
        const int attemptsBefore = backend.device(builtIn)->startAttempts;
        micTest->startMicTest();
        clock.runDue();
        EXPECT_EQ(backend.runningStreamCount(), 0);
        clock.advance(0.14);
        EXPECT_EQ(backend.device(builtIn)->startAttempts, attemptsBefore + 1);
        clock.advance(0.01);
        EXPECT_EQ(backend.device(builtIn)->startAttempts, attemptsBefore + 2);
        playBlock();
        EXPECT_EQ(micTest->micLevel() > 0, c.measures);
        // No third attempt; the card stays open.
        clock.advance(5);
        EXPECT_EQ(backend.device(builtIn)->startAttempts, attemptsBefore + 2);
        EXPECT_TRUE(micTest->isMicTesting());
        micTest->stopMicTest();
    }
}

TEST_F(MicrophoneLevelTestTest, UnpluggingTheMeasuredMicrophoneMovesTheTestToTheNewOne)
{
    model->selectInputDevice(usb);
    micTest->startMicTest();
    clock.runDue();
    ASSERT_EQ(backend.device(usb)->startAttempts, 1);

    devices.unplug(2);
    backend.removeDevice(usb);
    settle();
    EXPECT_EQ(micTest->micTestPopoverDeviceName(), autoDetect(QStringLiteral("Built-in Microphone")));
    EXPECT_EQ(backend.runningStreamCount(), 0);
    clock.advance(0.25);
    EXPECT_EQ(backend.device(builtIn)->startAttempts, 1);
    EXPECT_EQ(backend.runningStreamCount(), 1);
    playBlock();
    EXPECT_GT(micTest->micLevel(), 0.2f);
}

TEST_F(MicrophoneLevelTestTest, AFirstMicrophonePluggedInStartsMeasuring)
{
    for (const AudioDeviceSystem::DeviceID id : {1, 2, 3})
        devices.unplug(id);
    model->refreshInputDevices();
    micTest->startMicTest();
    settle();
    clock.advance(1);
    EXPECT_EQ(backend.runningStreamCount(), 0);

    devices.plug(FakeAudioDeviceSystem::input(1, QStringLiteral("Built-in Microphone"), builtIn));
    devices.setDefaultInput(1);
    // What the microphone row does on every change of the device list.
    model->refreshInputDevices();
    settle();
    clock.advance(0.25);
    EXPECT_EQ(backend.runningStreamCount(), 1);
    EXPECT_EQ(micTest->micTestPopoverDeviceName(), autoDetect(QStringLiteral("Built-in Microphone")));
}

TEST_F(MicrophoneLevelTestTest, NeverRunsBesideADictationsRecording)
{
    recording.setStatus(RecordingStatus::listening());
    micTest->startMicTest();
    clock.advance(1);
    EXPECT_FALSE(micTest->isMicTesting());
    EXPECT_EQ(backend.device(builtIn)->startAttempts, 0);
    ASSERT_EQ(feedback.size(), 1);
    EXPECT_TRUE(std::holds_alternative<Blocked>(feedback.first()));

    recording.setStatus(RecordingStatus::idle());
    micTest->startMicTest();
    clock.runDue();
    playBlock();
    recording.setStatus(RecordingStatus::listening());
    EXPECT_FALSE(micTest->isMicTesting());
    EXPECT_EQ(backend.runningStreamCount(), 0);
    ASSERT_EQ(micTestEvents().size(), 1);
    EXPECT_EQ(isMicValid(micTestEvents().first()), true);
}

// A change of the application's input source restarts the run at once, but only when it changes
// what the run measures.
TEST_F(MicrophoneLevelTestTest, AnInputSourceChangeRestartsOnlyForAnotherTarget)
{
    micTest->startMicTest();
    clock.runDue();
    const AudioInputDeviceManager::AppInputSourceChangedPayload payload{
        std::nullopt, {}, std::nullopt, {}, AudioInputDeviceManager::AppInputSourceChangeReason::systemDefaultChanged};

    AudioInputDeviceManager::postAppInputSourceChanged(payload);
    clock.runDue();
    EXPECT_EQ(backend.device(builtIn)->startAttempts, 1);

    devices.setDefaultInput(3);
    AudioInputDeviceManager::postAppInputSourceChanged(payload);
    EXPECT_EQ(micTest->micTestPopoverDeviceName(), autoDetect(QStringLiteral("Headset")));
    clock.runDue();
    EXPECT_EQ(backend.device(builtIn)->startAttempts, 2);
    EXPECT_EQ(backend.runningStreamCount(), 1);
}

// Once the program has begun to quit the test opens the microphone no more, while the quit may
// still wait with the panel open: a run under way ends at once (with its event, as when the panel
// goes), none of its starts, retries, rebuilds or restarts still scheduled opens a stream, and a
// click starts nothing.
TEST_F(MicrophoneLevelTestTest, OnceTheQuitHasBegunNothingOpensTheMicrophone)
{
    const auto click = [this] { micTest->startMicTest(); };
    const auto startAttempts = [this] {
        int attempts = 0;
        for (const QString &uid : {builtIn, usb, bluetooth})
            attempts += backend.device(uid)->startAttempts;
        return attempts;
    };
    struct Case
    {
        const char *name;
        std::function<void()> beforeTheQuit;
        qsizetype events; // recorded by the quit
    };
    const QList<Case> cases{
        {"no run", [] {}, 0},
        {"the first start scheduled", click, 0},
        {"the retry of a failed start scheduled",
         [&] {
             backend.failNextStarts(builtIn, 1);
             click();
             clock.runDue();
         },
         0},
        {"the rebuild of a silent stream scheduled",
         [&] {
             click();
             clock.runDue();
             clock.advance(MicrophoneLevelTest::micTestFirstBufferWatchdogDelay);
         },
         0},
        {"the restart on another microphone scheduled",
         [&] {
             click();
             clock.runDue();
             devices.setDefaultInput(3);
             AudioInputDeviceManager::postAppInputSourceChanged(
                 {std::nullopt, {}, std::nullopt, {}, AudioInputDeviceManager::AppInputSourceChangeReason::systemDefaultChanged});
         },
         0},
        {"a run measuring",
         [&] {
             click();
             clock.runDue();
             playBlock();
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeMicTest();
        c.beforeTheQuit();
        const qsizetype eventsBefore = micTestEvents().size();
        const int attemptsBefore = startAttempts();

        quit->begin();
        EXPECT_FALSE(micTest->isMicTesting());
        EXPECT_EQ(backend.runningStreamCount(), 0);
        EXPECT_EQ(micTestEvents().size(), eventsBefore + c.events);
        click();
        clock.advance(5);
        settle();
        EXPECT_FALSE(micTest->isMicTesting());
        EXPECT_EQ(startAttempts(), attemptsBefore);
        EXPECT_EQ(backend.runningStreamCount(), 0);
        EXPECT_EQ(micTest->retiringEngineCount(), 0);
    }
}
