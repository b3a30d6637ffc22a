#include "dictation/DictationFailureHandling.h"

#include "account/UserAuthManager.h"
#include "core/FeedbackTelemetryStore.h"
#include "core/Localization.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/DictationFailurePresentation.h"
#include "dictation/OutcomeRecording.h"
#include "dictation/ProcessingRun.h"
#include "dictation/ReleaseLatency.h"
#include "dictation/RetryOperations.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/StreamingPreview.h"
#include "dictation/StreamingSession.h"
#include "overlays/RecordingViewModel.h"

#include <QPointer>

DictationFailureHandling::DictationFailureHandling(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

QCoro::Task<void> DictationFailureHandling::handleFailure(ProcessingRun run, DictationFailure failure)
{
    RodaCoordinator &coordinator = m_coordinator;
    const QPointer<RodaCoordinator> guard(&coordinator);
    const DictationFailurePresentation presentation = presentDictationFailure(failure);
    if (presentation.refreshesSessionFirst) {
        recordAnalytics(run, presentation);
        try {
            UserAuthManager &authManager = coordinator.environment().authManager;
            co_await authManager.refreshSessionIfNeeded(true);
        } catch (...) {
            // The failure is reported the same way whether the refresh worked or not.
        }
        if (!guard)
            co_return;
    }
    if (presentation.errorLog)
        coordinator.environment().logger.error(*presentation.errorLog);

    const auto latency = [&] {
        coordinator.releaseLatency().logReleaseLatency(run.requestID(), run.releaseTimestamp, false, presentation.latencyReason);
    };
    if (presentation.keepsRetryClip) {
        // A failure of the batch recognition: the latency first, then what failed.
        latency();
        recordTraceAndTelemetry(run, presentation);
        if (!presentation.refreshesSessionFirst)
            recordAnalytics(run, presentation);
    } else {
        recordTraceAndTelemetry(run, presentation);
        recordAnalytics(run, presentation);
        latency();
    }
    keepForRetry(run, presentation);
    if (presentation.clearsStreamingMarkers)
        clearStreamLossMarks(run.sessionID());
    finishFailedDictation(run, presentation);
}

void DictationFailureHandling::recordServerError(const ProcessingRun &run, const DictationFailure &failure)
{
    const DictationFailurePresentation presentation = presentDictationFailure(failure);
    if (presentation.errorLog)
        m_coordinator.environment().logger.error(*presentation.errorLog);
    recordTraceAndTelemetry(run, presentation);
    recordAnalytics(run, presentation);
    clearStreamLossMarks(run.sessionID());
}

void DictationFailureHandling::clearStreamLossMarks(const QString &sessionID)
{
    if (StreamingSession *session = m_coordinator.streaming().session(sessionID))
        session->clearLossMarks();
}

void DictationFailureHandling::showDictationError(const QString &message)
{
    RecordingViewModel &capsule = m_coordinator.environment().recordingViewModel;
    capsule.setStatus(RecordingStatus::error(message));
    capsule.setActiveRequestID(std::nullopt);
}

void DictationFailureHandling::reportTranscriptionError(const QString &logLine)
{
    m_coordinator.environment().recordingViewModel.setStatus(
        RecordingStatus::error(localizedString(QStringLiteral("app_transcription_failed"))));
    m_coordinator.environment().logger.error(logLine);
}

void DictationFailureHandling::recordAnalytics(const ProcessingRun &run, const DictationFailurePresentation &presentation)
{
    m_coordinator.analytics().trackDictationAPM(presentation.analyticsSubEvent, run.requestID(), run.sessionID(),
                                                presentation.analyticsError,
                                                presentation.analyticsExtra.value_or(QMap<QString, QString>()));
}

void DictationFailureHandling::recordTraceAndTelemetry(const ProcessingRun &run, const DictationFailurePresentation &presentation)
{
    DictationEnvironment &environment = m_coordinator.environment();
    environment.tracer.log(run.requestID(), QStringLiteral("dictation"), presentation.traceStep, presentation.traceLevel,
                           presentation.traceMessage, presentation.traceExtra);
    if (const auto &telemetry = presentation.telemetry)
        environment.telemetry.record(telemetry->category, telemetry->name, telemetry->message, telemetry->extra);
}

// One failure row; for a recording that can be retried, the kept recording first, so that the row
// carries its id, and then the retry payload under the row's id. A recording that could not be
// kept leaves a row that says so instead of inviting a retry.
void DictationFailureHandling::keepForRetry(const ProcessingRun &run, const DictationFailurePresentation &presentation)
{
    const DictationRequest &request = run.request;
    std::optional<QUuid> offlineItemID;
    if (presentation.keepsRetryClip)
        offlineItemID = m_coordinator.retry().persistRetryClip(run.clip, run.sessionID(), request.targetApp, run.requestID(),
                                                               run.keptInstruction, request.behavior, run.canRequestInlinePolish);
    const bool notKept = presentation.keepsRetryClip && !offlineItemID;
    const QUuid historyID = m_coordinator.outcome().recordFailureHistory(
        notKept ? presentation.historyMessageNotKept : presentation.historyMessage, run.requestID(), offlineItemID);
    if (offlineItemID && !historyID.isNull())
        m_coordinator.retry().registerRetryPayload(historyID, offlineItemID, run.sessionID(), run.keptInstruction,
                                                   request.behavior, request.targetApp, run.canRequestInlinePolish);
}

void DictationFailureHandling::finishFailedDictation(const ProcessingRun &run, const DictationFailurePresentation &presentation)
{
    CoordinatorState &state = m_coordinator.state();
    if (state.suppressedResultRequestIDs.contains(run.requestID()))
        return;
    RecordingViewModel &capsule = m_coordinator.environment().recordingViewModel;
    if (presentation.transcriptionErrorLog)
        reportTranscriptionError(*presentation.transcriptionErrorLog);
    else if (presentation.keepsRetryClip)
        capsule.setStatus(RecordingStatus::error(presentation.capsuleMessage));
    else
        showDictationError(presentation.capsuleMessage);
    state.previousActiveApplication.reset();
    state.lastStreamingText.clear();
    capsule.setActiveRequestID(std::nullopt);
}
