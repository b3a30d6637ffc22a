#pragma once

#include "tests/input/ManualHotkeyScheduler.h"
#include "tests/settings/SettingsModelFixture.h"

#include "account-panel/MicrophoneLevelTest.h"
#include "core/ProgramQuit.h"
#include "overlays/RecordingViewModel.h"
#include "platform/testing/FakeAudioCaptureBackend.h"

#include <QList>

#include <memory>
#include <variant>

// The "is_mic_valid" parameter of a "mic_test" event; none when it is absent or not a Boolean.
inline std::optional<bool> isMicValid(const RecordingAnalyticsReporter::Event &event)
{
    const auto found = event.params.constFind(QStringLiteral("is_mic_valid"));
    const bool *value = found != event.params.cend() ? std::get_if<bool>(&*found) : nullptr;
    return value ? std::optional(*value) : std::nullopt;
}

// The settings model of the settings tests over three input devices that the device system and
// the capture backend know alike: the built-in microphone (the default input) hearing a level of
// 0.25, a silent USB one and a Bluetooth one hearing 0.5. The microphone test runs on a
// hand-driven clock, in a program that has not begun to quit; the input device manager's feedback
// is recorded.
class MicTestFixture : public SettingsModelTest
{
protected:
    static inline const QString builtIn = QStringLiteral("builtin");
    static inline const QString usb = QStringLiteral("usb-mic");
    static inline const QString bluetooth = QStringLiteral("bt-headset");
    static inline const AudioCaptureFormat monoInt16{16000, 1, AudioCaptureFormat::SampleType::Int16};

    void SetUp() override;
    void TearDown() override;

    // Adds the device to both sides.
    void plug(AudioDeviceSystem::DeviceID id, const QString &name, const QString &uid, AudioDeviceSystem::Transport transport,
              qint16 loudness);
    // Int16 samples alternating between +value and -value: a level of value / 32767.
    static FakeAudioCaptureBackend::Source square(qint16 value);
    // A new test in a program that has not begun to quit, in place of the one before.
    void makeMicTest();
    MicrophoneLevelTest::Services micTestServices()
    {
        return {*model, *inputDeviceManager, backend, recording, clock, *quit, nullptr};
    }
    // Plays a block to the running streams and hands the levels to the test.
    void playBlock();
    QList<RecordingAnalyticsReporter::Event> micTestEvents() const { return events(QStringLiteral("mic_test")); }

    FakeAudioCaptureBackend backend;
    RecordingViewModel recording;
    ManualHotkeyScheduler clock;
    std::unique_ptr<ProgramQuit> quit;
    std::unique_ptr<MicrophoneLevelTest> micTest;
    QList<AudioInputDeviceManager::ManualSelectionResult> feedback;
};
