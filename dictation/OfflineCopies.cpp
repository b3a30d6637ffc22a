#include "dictation/OfflineCopies.h"

#include "core/DebugTracer.h"
#include "core/FeedbackTelemetryStore.h"
#include "dictation/DictationNetworkFields.h"
#include "dictation/OutcomeRecording.h"
#include "dictation/ProcessingRun.h"
#include "dictation/ReleaseLatency.h"
#include "dictation/RetryOperations.h"
#include "dictation/RodaCoordinator.h"
#include "overlays/RecordingViewModel.h"

OfflineCopies::OfflineCopies(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void OfflineCopies::persistOfflineRecording(const ProcessingRun &run, const QString &reason, const QString &logStep,
                                            QMap<QString, QString> extra, const OfflineCopyMessages &messages)
{
    DictationEnvironment &environment = m_coordinator.environment();
    const QString &requestID = run.requestID();
    const QString &sessionID = run.sessionID();
    extra.insert(QStringLiteral("sessionID"), sessionID);
    extra.insert(DictationNetworkFields::current(m_coordinator));

    environment.tracer.log(requestID, QStringLiteral("dictation"), logStep, DebugTracer::Level::Warning, reason, extra);
    QMap<QString, QString> telemetryExtra = extra;
    telemetryExtra.insert(QStringLiteral("requestID"), requestID);
    environment.telemetry.record(QStringLiteral("ws"), logStep, reason, telemetryExtra);
    environment.logger.error(QStringLiteral("[Dictation] offline persist step=%1 session=%2 reason=%3 request=%4")
                                 .arg(logStep, sessionID, reason, requestID));
    m_coordinator.releaseLatency().logReleaseLatency(requestID, run.releaseTimestamp, false,
                                                     QStringLiteral("失败（网络不可用）"));

    const DictationRequest &request = run.request;
    const std::optional<QUuid> offlineItemID = m_coordinator.retry().persistRetryClip(
        run.clip, sessionID, request.targetApp, requestID, run.keptInstruction, request.behavior, run.canRequestInlinePolish);
    const QUuid historyID = m_coordinator.outcome().recordFailureHistory(
        offlineItemID ? messages.history : messages.historyNotKept, requestID, offlineItemID);
    if (offlineItemID && !historyID.isNull())
        m_coordinator.retry().registerRetryPayload(historyID, offlineItemID, sessionID, run.keptInstruction, request.behavior,
                                                   request.targetApp, run.canRequestInlinePolish);

    if (!m_coordinator.state().suppressedResultRequestIDs.contains(requestID))
        environment.recordingViewModel.setStatus(RecordingStatus::error(offlineItemID ? messages.panel : messages.panelNotKept));
}
