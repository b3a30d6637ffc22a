#pragma once

#include "async/TaskHandle.h"
#include "core/RodaLogger.h"
#include "dictation/DictationMetrics.h"
#include "dictation/DictationRequest.h"
#include "dictation/EndASRAnalyticsContext.h"
#include "dictation/MeetingArtifactsSnapshot.h"
#include "dictation/StartASRAnalyticsContext.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "meeting/MeetingContext.h"
#include "meeting/MeetingRealtimeController.h"
#include "platform/RunningApplication.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MeetingSessionController;

// The coordinator's state, shared by its stages. Main thread only. Times are seconds on the
// coordinator's clock (DictationEnvironment::scheduler->now()). A task field holds a running
// asynchronous task (cancelled when replaced or cleared); a work item is a pending delayed block
// (dropped = cancelled).
struct CoordinatorState
{
    // The signed-in user the coordinator was started for; absent while it is stopped. A dictation
    // or a retry started for another user writes nothing.
    std::optional<QString> userID;

    // Recording and shortcut.
    async::TaskHandle<> transcriptionTask;
    bool isRecording = false;
    bool isHotkeyPressed = false;
    bool ignoreNextHotkeyUp = false;
    std::unique_ptr<ScheduledWork> hotkeyHoldWorkItem;
    bool handsFreeActive = false;

    // The running dictation. `recordingGeneration` grows at every recording start; an opening, a
    // callback or a result that carries an older generation or another session id is dropped.
    quint64 recordingGeneration = 0;
    std::optional<DictationRequest> activeRequest;
    std::optional<QString> activeRequestID;
    std::optional<QString> activeDictationSessionID;
    std::optional<QString> activeRecordingInputUID;
    std::optional<QString> activeOnboardingType;
    std::optional<RunningApplication> previousActiveApplication;
    std::optional<RunningApplication> dictationTargetApplication;
    QSet<QString> suppressedResultRequestIDs;

    // Device switch.
    bool deviceSwitchInProgress = false;
    bool shouldResumeAfterDeviceSwitch = false;
    std::optional<QString> deviceSwitchPendingRequestID;
    async::TaskHandle<> deviceSwitchTranscriptionTask;
    int deviceSwitchInputRetryRemaining = 0;
    int deviceSwitchInputGraceRemaining = 0;
    std::unique_ptr<ScheduledWork> inputBootstrapWorkItem;

    // Snapshot preview (when no streaming session is open).
    async::TaskHandle<> previewTask;
    bool previewInFlight = false;

    // Streaming. Everything of one streaming session (socket, held audio, final, health marks) is
    // its own StreamingSession, held by the StreamingPreview stage; these are the dictations' view.
    std::optional<QString> lastReceivedWSSessionID; // the session of the last final received
    QString lastStreamingText;                      // the running dictation's last partial
    std::optional<QString> lastStreamingSessionID;

    static constexpr double wsHeartbeatGrace = 10;
    static constexpr double minimumASRSubmissionDuration = 0.5;

    // Mirrors of the settings.
    double minimumRecordingDuration = 0;
    double previewRefreshInterval = 0;
    bool wsOnlyDiagnostics = false;
    QList<QMetaObject::Connection> subscriptions;

    // Analytics.
    QHash<QString, DictationMetrics> dictationMetrics;
    std::optional<StartASRAnalyticsContext> pendingStartASR;
    std::unique_ptr<ScheduledWork> pendingStartASRWorkItem;
    QHash<QString, EndASRAnalyticsContext> pendingEndASR;

    // Meeting (suspended: nothing fills the session fields).
    std::shared_ptr<MeetingSessionController> meetingSession;
    RodaLogger meetingLogger{QStringLiteral("meeting.session")};
    std::shared_ptr<MeetingRealtimeController> meetingRealtimeController;
    std::optional<MeetingContext> activeMeetingContext;
    std::optional<QString> pendingMeetingStopReason;
    QString currentMeetingTranscript;
    std::unique_ptr<ScheduledWork> meetingOverlayHideWorkItem;
    std::optional<MeetingArtifactsSnapshot> lastMeetingArtifacts;
    std::optional<MeetingRealtimeController::FinalResult> lastMeetingFinalResult;
    std::function<void(bool)> onMeetingStateChanged;
    std::function<void(const std::optional<MeetingArtifactsSnapshot> &)> onMeetingArtifactsChanged;

    // Recording stop: processings of earlier dictations that were still running when a newer one
    // took `transcriptionTask` or `deviceSwitchTranscriptionTask`. A new stop never cancels an
    // earlier dictation's processing; these run to their end (finished ones are dropped at the
    // next stop).
    std::vector<async::TaskHandle<>> earlierTranscriptionTasks;
};
