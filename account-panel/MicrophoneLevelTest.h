#pragma once

#include "account-panel/MicTestTarget.h"

#include "core/RodaLogger.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class AudioCaptureBackend;
class AudioCaptureController;
class AudioCaptureStream;
class AudioInputDeviceManager;
class HotkeyScheduler;
class ProgramQuit;
class RecordingViewModel;
class ScheduledWork;
class SettingsViewModel;

// The live level test of the microphone the application uses (the one chosen by hand, else the
// system default input), started from the settings card and shown on the account panel's test
// card until the user stops it. It captures from that device through its own stream of the
// capture backend and never changes which input the system uses by default. A run retries a
// failed start once, rebuilds a stream that delivers nothing once, follows device changes, and
// records one analytics event at its end telling whether the microphone gave a usable level.
//
// The test never runs beside a dictation's recording: it does not start during one and ends when
// one begins. It stops the dictation's idle stream while it runs and leaves it stopped; the
// dictation sets it up again when it next records.
//
// Nor does it run while the program quits: once the quit has begun a start does nothing, and a run
// under way ends at that moment as the panel's going would end it, so that none of its delayed
// starts, retries or rebuilds opens the microphone while the quit waits with the windows still open.
//
// Main thread only; the streams' buffer handlers compute the level on the audio thread and hand
// it over. Every delayed step carries the token of the run that scheduled it and does nothing once
// that run is over.
class MicrophoneLevelTest : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        SettingsViewModel &settings;
        AudioInputDeviceManager &inputDeviceManager;
        AudioCaptureBackend &captureBackend;
        RecordingViewModel &recording;
        HotkeyScheduler &scheduler;
        const ProgramQuit &quit;
        // The dictation's capture; none in a process without one.
        AudioCaptureController *dictationCapture = nullptr;
    };

    static constexpr float micTestValidLevelThreshold = 0.001f;
    static constexpr double micTestRetryDelay = 0.15;
    static constexpr double micTestFirstBufferWatchdogDelay = 0.9;
    static constexpr double micTestEngineReleaseGracePeriod = 1.0;
    // The least delay before a start that follows a device change, so that the server has settled.
    static constexpr double micTestDeviceChangeDelay = 0.25;

    // The services outlive the test.
    explicit MicrophoneLevelTest(Services services, QObject *parent = nullptr);
    ~MicrophoneLevelTest() override;

    bool isMicTesting() const { return m_isMicTesting; }
    float micLevel() const { return m_micLevel; }
    float micTestPeakLevel() const { return m_micTestPeakLevel; }
    // Stopped streams waiting for their release.
    int retiringEngineCount() const { return int(m_retiringMicTestEngines.size()); }

    // Starts a run, unless one runs, the program quits, or a dictation records (which is reported as
    // a refused switch).
    void startMicTest();
    // Ends a run with its analytics event (none when no stream started, unless there was no
    // microphone at all); the stop button's, the backdrop's and the panel's way out.
    void finishMicTest();
    // Ends a run without an event.
    void stopMicTest();
    // Follows a change of devices during a run: restarts it on the new target, or always when `force`.
    void restartMicTestIfNeeded(bool force);

    // The name the test card shows.
    QString micTestPopoverDeviceName() const;
    QString currentMicrophoneDisplayName() const;
    MicTestTarget resolveMicTestTarget() const;

Q_SIGNALS:
    void runningChanged(bool running);
    void micLevelChanged(float level);
    // The device the run measures changed (or whether there is one).
    void targetChanged();

private:
    using Token = quint64;

    bool isMicTestSessionCurrent(Token token) const;
    void startMicTestEngine(Token token, int attempt);
    void applyMicTestLevel(float level, Token token);
    void scheduleMicTestFirstBufferWatchdog(Token token, int attempt);
    void handleMicTestFirstBufferWatchdog(Token token, int attempt);
    void handleMicTestStartFailure(Token token, int attempt, const QString &reason);
    void scheduleMicTestStart(Token token, int attempt, double delay);
    void cancelPendingMicTestWork();
    void tearDownMicTestEngine();
    void retireMicTestEngine(std::unique_ptr<AudioCaptureStream> engine);
    void releaseRetiredMicTestEngines();
    void suspendSharedAudioEngineForMicTest();
    void resumeSharedAudioEngineAfterMicTest();
    bool isDictationRecording() const;
    void trackTarget(const MicTestTarget &target);
    void setMicTesting(bool testing);
    void setLevels(float level, float peak);

    SettingsViewModel &m_settings;
    AudioInputDeviceManager &m_inputDeviceManager;
    AudioCaptureBackend &m_captureBackend;
    RecordingViewModel &m_recording;
    HotkeyScheduler &m_scheduler;
    const ProgramQuit &m_quit;
    QPointer<AudioCaptureController> m_dictationCapture;
    const RodaLogger m_logger{QStringLiteral("settings.account")};
    const QString m_noAvailableMicDeviceName;

    bool m_isMicTesting = false;
    float m_micLevel = 0;
    float m_micTestPeakLevel = 0;
    QString m_micTestTrackingDeviceName;
    QString m_micTestTrackingMicType;
    std::optional<QString> m_micTestTrackingInputUID;
    std::unique_ptr<AudioCaptureStream> m_micTestEngine;
    std::vector<std::unique_ptr<AudioCaptureStream>> m_retiringMicTestEngines;
    std::unique_ptr<ScheduledWork> m_deferredMicTestEngineReleaseWorkItem;
    std::optional<Token> m_micTestSessionToken;
    Token m_lastToken = 0;
    std::unique_ptr<ScheduledWork> m_micTestStartWorkItem;
    bool m_micTestDidStartEngine = false;
    std::unique_ptr<ScheduledWork> m_micTestFirstBufferWatchdogWorkItem;
    bool m_micTestDidReceiveValidBuffer = false;
    bool m_micTestDidPerformWatchdogRecovery = false;
    bool m_micTestDidSuspendSharedAudioEngine = false;
    bool m_micTestNoAvailableInputDevice = false;
};
