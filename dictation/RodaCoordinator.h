#pragma once

#include "async/TaskHandle.h"
#include "audio/RecordedClip.h"
#include "dictation/CoordinatorState.h"
#include "dictation/DictationEnvironment.h"

#include <QJsonValue>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class CapsulePresentation;
class DeviceSwitch;
class DictationAnalytics;
class HandsFreeLatch;
class HttpBatchFallback;
class InputBootstrapCheck;
class LiveText;
class MeetingControl;
class OutcomeRecording;
class RecordingStart;
class RecordingStop;
class ReleaseLatency;
class ResultDelivery;
class ResultFinalizer;
class ResultResolution;
class RetryOperations;
class SelectionCommand;
class SnapshotPreview;
class StreamingContext;
class StreamingHealth;
class StreamingPreview;
class TranscriptionProcessing;
struct VozoZovurido;

// The one object that drives every dictation, from the press of the push-to-talk shortcut to the
// delivered text. It holds the shared state and the services, and owns one object per stage
// (start, streaming, stop, processing, finalising, delivery, outcome, ...); the stages reach each
// other through it. Main thread only. Tasks started by a stage hold the coordinator through a
// QPointer and stop once it is gone.
class RodaCoordinator : public QObject
{
    Q_OBJECT

public:
    explicit RodaCoordinator(DictationEnvironment environment, QObject *parent = nullptr);
    ~RodaCoordinator() override;

    // Installs the capture, shortcut, meeting and settings callbacks and registers the
    // push-to-talk shortcut, for the user signed in now. stop() drops what start() added, so they
    // can alternate; it first settles the dictations still being processed as that user's (each
    // without an outcome is kept as an offline copy) and cancels the retries, and from then on
    // nothing of them is written.
    void start();
    // Ends everything of the dictations for a user who leaves (sign-out, quit): processings and the
    // device switch are cancelled, every streaming session is closed (an opening still under way
    // closes its socket when it completes), the recording is dropped.
    void stop();
    // The program quits. From then on, for good (a later start() does not undo it), no shortcut
    // starts a recording or opens the microphone, also one already on its way to the coordinator;
    // a hold pending now is dropped. A recording under way ends as its release would
    // (RecordingStop::stopForQuit), and the dictations being processed go on.
    void beginQuit();
    bool isQuitting() const { return m_quitting; }
    // Lets the dictations being processed finish, for at most `limit` of real time; whether none
    // is left. Quitting waits so before it stops the coordinator.
    bool waitForProcessing(std::chrono::milliseconds limit);
    void handleSystemWillSleep();
    void handleSystemDidWake();

    // "new_user_guide" while the signed-in user has not finished onboarding; absent otherwise.
    std::optional<QString> currentOnboardingType() const;
    void markNewUserHomeGuideCompletedIfNeeded();

    // A JSON number, an integer or a numeric string as a double; absent for anything else.
    static std::optional<double> numericValue(const QJsonValue &value);

    DictationEnvironment &environment() { return m_environment; }
    CoordinatorState &state() { return m_state; }
    double now() const; // seconds on the coordinator's clock

    // The stages.
    CapsulePresentation &presentation() { return *m_presentation; }
    DeviceSwitch &deviceSwitch() { return *m_deviceSwitch; }
    DictationAnalytics &analytics() { return *m_analytics; }
    HandsFreeLatch &handsFree() { return *m_handsFree; }
    HttpBatchFallback &httpFallback() { return *m_httpFallback; }
    InputBootstrapCheck &inputBootstrapCheck() { return *m_inputBootstrapCheck; }
    LiveText &liveText() { return *m_liveText; }
    MeetingControl &meetingControl() { return *m_meetingControl; }
    OutcomeRecording &outcome() { return *m_outcome; }
    RecordingStart &recordingStart() { return *m_recordingStart; }
    RecordingStop &recordingStop() { return *m_recordingStop; }
    ReleaseLatency &releaseLatency() { return *m_releaseLatency; }
    ResultDelivery &delivery() { return *m_delivery; }
    ResultFinalizer &finalizer() { return *m_finalizer; }
    ResultResolution &resolution() { return *m_resolution; }
    RetryOperations &retry() { return *m_retry; }
    SelectionCommand &selectionCommand() { return *m_selectionCommand; }
    SnapshotPreview &snapshotPreview() { return *m_snapshotPreview; }
    StreamingContext &streamingContext() { return *m_streamingContext; }
    StreamingHealth &streamingHealth() { return *m_streamingHealth; }
    StreamingPreview &streaming() { return *m_streaming; }
    TranscriptionProcessing &processing() { return *m_processing; }

Q_SIGNALS:
    // The streaming state a result waits on changed: a final was stored, a server error or a
    // heartbeat loss was recorded, a connection failed, or the session was dropped. Waiters
    // re-check their condition; nothing polls.
    void streamingStateChanged();
    // A processing run has ended, whatever its outcome.
    void processingRunEnded();

private:
    void installCaptureCallbacks();
    void installShortcutCallbacks();
    void installMeetingCallbacks();
    void armFnDoubleTap();
    void scheduleHandsFreeHotkeyUpdate();
    void subscribeToSettings();
    void dropSettingsSubscriptions();
    void applySettings(const VozoZovurido &settings);
    void registerPushToTalkShortcut();
    // Ends whatever recording runs, without a clip: capture, every streaming session (released ones
    // too), hands-free latch, muted system audio and the dictation's identity. Shared by sleep,
    // stop and an interruption.
    void leaveRecording(const QString &reason);

    // The small handlers of the capture events.
    void handleSpeechBegan();
    void handleSpeechEnded();
    void handleFirstSample();
    void handleDeviceChanged(const std::optional<QString> &deviceName);
    void handleRecordingInterrupted(const std::optional<RecordedClip> &clip, bool captureWasSwitching, quint64 generation);
    void keepInterruptedClip(const RecordedClip &clip);

    DictationEnvironment m_environment;
    CoordinatorState m_state;
    bool m_quitting = false;
    async::TaskHandle<> m_wakeRouteSelection;

    std::unique_ptr<CapsulePresentation> m_presentation;
    std::unique_ptr<DeviceSwitch> m_deviceSwitch;
    std::unique_ptr<DictationAnalytics> m_analytics;
    std::unique_ptr<HandsFreeLatch> m_handsFree;
    std::unique_ptr<HttpBatchFallback> m_httpFallback;
    std::unique_ptr<InputBootstrapCheck> m_inputBootstrapCheck;
    std::unique_ptr<LiveText> m_liveText;
    std::unique_ptr<MeetingControl> m_meetingControl;
    std::unique_ptr<OutcomeRecording> m_outcome;
    std::unique_ptr<RecordingStart> m_recordingStart;
    std::unique_ptr<RecordingStop> m_recordingStop;
    std::unique_ptr<ReleaseLatency> m_releaseLatency;
    std::unique_ptr<ResultDelivery> m_delivery;
    std::unique_ptr<ResultFinalizer> m_finalizer;
    std::unique_ptr<ResultResolution> m_resolution;
    std::unique_ptr<RetryOperations> m_retry;
    std::unique_ptr<SelectionCommand> m_selectionCommand;
    std::unique_ptr<SnapshotPreview> m_snapshotPreview;
    std::unique_ptr<StreamingContext> m_streamingContext;
    std::unique_ptr<StreamingHealth> m_streamingHealth;
    std::unique_ptr<StreamingPreview> m_streaming;
    std::unique_ptr<TranscriptionProcessing> m_processing;
};
