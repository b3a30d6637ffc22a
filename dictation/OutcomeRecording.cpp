#include "dictation/OutcomeRecording.h"

#include "dictation/DictationAnalytics.h"
#include "dictation/HandsFreeLatch.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/TraceText.h"
#include "dictation/TranscriptionProcessing.h"

#include "core/DebugTracer.h"
#include "core/Localization.h"
#include "overlays/CapsulePanelPresenting.h"
#include "overlays/HandsFreeToastPresenting.h"
#include "overlays/RecordingViewModel.h"
#include "platform/WorkspaceWindows.h"
#include "speech/GraphemeCount.h"
#include "speech/OfflineTranscriptionItem.h"
#include "usage/UsageStatsRefreshCoordinator.h"
#include "usage/UsageStore.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>

OutcomeRecording::OutcomeRecording(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void OutcomeRecording::recordUsageInsertion(const QString &text, const std::optional<QString> &appName, bool polished,
                                            const QString &requestID, const QString &sessionID, double duration)
{
    if (!claimOutcome(requestID))
        return;
    m_coordinator.analytics().trackDeliveredDictation(requestID, appName);
    recordSuccess(text, appName, polished, requestID, sessionID, duration);
}

QCoro::Task<void> OutcomeRecording::completeToastDelivery(QString text, QString requestID, QString sessionID, bool polished,
                                                          std::optional<QString> appName, DictationToastContext toastContext,
                                                          QString traceStep, QString traceMessage,
                                                          QMap<QString, QString> traceExtra, double duration)
{
    if (!claimOutcome(requestID))
        co_return;
    CoordinatorState &state = m_coordinator.state();
    DebugTracer &tracer = m_coordinator.environment().tracer;
    const bool suppressed = state.suppressedResultRequestIDs.contains(requestID);
    const bool ownsFields = ownsActiveFields(requestID);
    tracer.log(requestID, dictationTraceKind, traceStep, DebugTracer::Level::Info, traceMessage);
    m_coordinator.analytics().trackDeliveredDictation(requestID, appName);
    if (!suppressed)
        presentToastResult(toastContext, text);
    recordSuccess(text, appName, polished, requestID, sessionID, duration);

    // The caller's own fields win; only sizes and names are added, never the text itself.
    QMap<QString, QString> extra = traceExtra;
    const auto addIfMissing = [&extra](const QString &key, const QString &value) {
        if (!extra.contains(key))
            extra.insert(key, value);
    };
    addIfMissing(QStringLiteral("length"), QString::number(graphemeCount(text)));
    addIfMissing(QStringLiteral("targetApp"), appName.value_or(QStringLiteral("unknown")));
    addIfMissing(QStringLiteral("polish"), polished ? QStringLiteral("remote") : QStringLiteral("local"));
    tracer.log(requestID, dictationTraceKind, QStringLiteral("complete"), DebugTracer::Level::Info, savedToastTitle(toastContext),
               extra);

    if (ownsFields) {
        state.activeRequestID.reset();
        state.previousActiveApplication.reset();
        state.lastStreamingText.clear();
        m_coordinator.environment().recordingViewModel.setActiveRequestID(std::nullopt);
    }
    co_return;
}

void OutcomeRecording::presentToastResult(DictationToastContext context, const QString &text)
{
    DictationEnvironment &environment = m_coordinator.environment();
    // A result arrives after its own recording ended; a recording that runs now is a newer
    // dictation's, whose capsule, capsule toast and hands-free state stay as they are: the result
    // card is only shown.
    const bool newerRecordingRuns = m_coordinator.state().isRecording;
    RecordingViewModel &capsule = environment.recordingViewModel;
    if (!newerRecordingRuns) {
        capsule.setStatus(RecordingStatus::idle());
        capsule.setPreviewText(QString());
        capsule.setStreamingText(QString());
        capsule.setPreviewSegments({});
        capsule.setPolishingProgress(0);
    }

    if (context != DictationToastContext::retryTranscription) {
        const bool handsFree = context == DictationToastContext::handsFree;
        if (!newerRecordingRuns) {
            environment.handsFreeToast.dismiss(true);
            m_coordinator.handsFree().clearCapsuleToast();
        }
        const QString title = handsFree ? localizedString(QStringLiteral("handsfree_toast_speech_transcription_result"))
                                        : noCursorToastTitle(context);
        environment.handsFreeToast.show(handsFree ? HandsFreeToastStyle::result : HandsFreeToastStyle::generic, text, title, {},
                                        0);
    }
    if (newerRecordingRuns)
        return;

    m_coordinator.state().handsFreeActive = false;
    capsule.setHandsFreeActive(false, {});
    environment.capsulePanel.hide(0);
}

QUuid OutcomeRecording::recordFailureHistory(const QString &message, const std::optional<QString> &requestID,
                                             const std::optional<QUuid> &retryID)
{
    if (requestID && !closeFailedDictation(*requestID, message))
        return QUuid();
    DictationEnvironment &environment = m_coordinator.environment();
    const std::optional<QString> appName = failureApplicationName(requestID);
    const QString failedTitle = localizedString(QStringLiteral("usage_dashboard_voice_input_failed"));
    const QString trimmed = message.trimmed();
    UsageHistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.kind = UsageHistoryEntry::Kind::dictationFailure;
    entry.timestamp = QDateTime::currentDateTimeUtc();
    entry.title = appName.value_or(failedTitle);
    entry.summary = trimmed.isEmpty() ? failedTitle : trimmed;
    entry.words = 0;
    entry.context.appName = appName;
    entry.context.deviceID = environment.usageStore.deviceID();
    QMap<QString, QString> extra;
    if (retryID)
        extra.insert(QStringLiteral("retry_id"), OfflineTranscriptionItem::idText(*retryID));
    entry.context.extra = extra;
    entry.context.requestID = requestID;
    entry.fullText = trimmed;
    environment.usageStore.appendHistory(entry);
    environment.usageStore.persist();
    return entry.id;
}

bool OutcomeRecording::closeFailedDictation(const QString &requestID, const QString &message)
{
    if (!claimOutcome(requestID))
        return false;
    if (ownsActiveFields(requestID))
        m_coordinator.environment().recordingViewModel.setActiveRequestID(std::nullopt);
    const std::optional<DictationMetrics> metrics = m_coordinator.analytics().takeDictationMetrics(requestID);
    m_coordinator.analytics().trackEndASR(requestID, false, metrics, message);
    return true;
}

void OutcomeRecording::recordCommandFailure(const QString &message, const QString &instruction,
                                            const std::optional<QString> &appName, const QString &requestID,
                                            const QString &sessionID)
{
    if (!claimOutcome(requestID))
        return;
    m_coordinator.environment().usageStore.recordVoiceAgentFailure(message, appName, requestID, instruction, sessionID);
}

void OutcomeRecording::startReferralRefresh()
{
    const std::function<void()> refresh = m_coordinator.environment().refreshReferralStatus;
    if (!refresh)
        return;
    // Queued, so that the refresh never delays the dictation that triggered it; dropped when the
    // coordinator is gone by then.
    QMetaObject::invokeMethod(&m_coordinator, refresh, Qt::QueuedConnection);
}

void OutcomeRecording::recordSuccess(const QString &text, const std::optional<QString> &appName, bool polished,
                                     const QString &requestID, const QString &sessionID, double duration)
{
    UsageStore &usage = m_coordinator.environment().usageStore;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const double seconds = std::max(0.0, duration);
    const qint64 words = UsageStore::wordCount(text);
    usage.setMetrics(usage.metrics().addingDictation(words, seconds, now));

    UsageHistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.kind = UsageHistoryEntry::Kind::dictation;
    entry.timestamp = now;
    entry.title = localizedString(polished ? QStringLiteral("usage_store_polished_insertion")
                                           : QStringLiteral("usage_store_quick_insertion"));
    entry.summary = UsageStore::summary(text);
    entry.words = words;
    entry.durationSeconds = seconds;
    entry.context.appName = appName;
    entry.context.deviceID = usage.deviceID();
    entry.context.extra = UsageStore::makeContextExtra(polished, sessionID);
    entry.context.requestID = requestID;
    entry.fullText = text;
    usage.appendHistory(entry);
    usage.persist();

    m_coordinator.environment().statsRefresh.scheduleRefresh();
    startReferralRefresh();
}

bool OutcomeRecording::claimOutcome(const QString &requestID)
{
    DictationsInFlight &inFlight = m_coordinator.processing().inFlight();
    if (!inFlight.mayRecord(requestID, m_coordinator.state().userID)) {
        m_coordinator.environment().logger.info(QStringLiteral("[Dictation] outcome of a settled dictation dropped request=")
                                                + requestID);
        return false;
    }
    inFlight.markOutcomeRecorded(requestID);
    return true;
}

std::optional<QString> OutcomeRecording::failureApplicationName(const std::optional<QString> &requestID) const
{
    // The dictation's own target: by now the shared fields may name a newer dictation's.
    if (requestID) {
        if (const auto target = m_coordinator.processing().inFlight().targetApplication(*requestID))
            return target->localizedName;
    }
    const std::optional<RunningApplication> &remembered = m_coordinator.state().previousActiveApplication;
    if (remembered && remembered->localizedName)
        return remembered->localizedName;
    const std::optional<RunningApplication> frontmost = m_coordinator.environment().workspaceWindows.frontmostApplication();
    return frontmost ? frontmost->localizedName : std::nullopt;
}

bool OutcomeRecording::ownsActiveFields(const QString &requestID) const
{
    const CoordinatorState &state = m_coordinator.state();
    if (state.suppressedResultRequestIDs.contains(requestID))
        return false;
    const std::optional<QString> &capsuleRequest = m_coordinator.environment().recordingViewModel.activeRequestID();
    return (!state.activeRequestID || *state.activeRequestID == requestID) && (!capsuleRequest || *capsuleRequest == requestID);
}
