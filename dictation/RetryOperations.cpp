#include "dictation/RetryOperations.h"

#include "dictation/DictationRequest.h"
#include "dictation/ResultFinalizer.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/RodaRetryCenter.h"
#include "dictation/TraceText.h"
#include "dictation/TranscriptionProcessing.h"

#include "core/DebugTracer.h"
#include "core/Localization.h"
#include "core/NotificationCenter.h"
#include "overlays/RecordingViewModel.h"
#include "speech/ASRClient.h"
#include "speech/ASRError.h"
#include "speech/OfflineRecordingStore.h"
#include "usage/UsageStore.h"

#include <algorithm>

namespace {

// A retry's place among the work in flight, for as long as the retry runs.
class RetryTicket
{
public:
    RetryTicket(QPointer<RodaCoordinator> coordinator, const QString &requestID, const std::optional<QString> &userID)
        : m_coordinator(std::move(coordinator))
        , m_userID(userID)
        , m_ticket(m_coordinator->processing().inFlight().openRetry(requestID, userID))
    {
    }
    ~RetryTicket()
    {
        if (m_coordinator)
            m_coordinator->processing().inFlight().end(m_ticket);
    }
    RetryTicket(const RetryTicket &) = delete;
    RetryTicket &operator=(const RetryTicket &) = delete;

    // Whether the retry is still its user's: not closed by a stop, and that user still current.
    bool isOpen() const
    {
        return m_coordinator && m_coordinator->state().userID == m_userID
            && m_coordinator->processing().inFlight().isOpen(m_ticket, m_userID);
    }

private:
    QPointer<RodaCoordinator> m_coordinator;
    std::optional<QString> m_userID;
    DictationsInFlight::Ticket m_ticket;
};

// Notifications of a retry's outcome go out from the event loop, after the caller has returned.
void postLater(NotificationCenter &center, const QString &name)
{
    QMetaObject::invokeMethod(
        &center, [&center, name] { center.post(name); }, Qt::QueuedConnection);
}

QString behaviorText(RecordingCompletionBehavior behavior)
{
    return behavior == RecordingCompletionBehavior::toast ? QStringLiteral("toast") : QStringLiteral("inject");
}

std::optional<QString> inlinePolish(const std::optional<ASRResult::PolishResult> &polish)
{
    if (!polish || polish->status != ASRResult::PolishResult::Status::Completed)
        return std::nullopt;
    const QString text = polish->text.value_or(QString()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

RetryOperations::RetryOperations(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

std::optional<QUuid> RetryOperations::persistRetryClip(const RecordedClip &clip, const QString &sessionID,
                                                       const std::optional<RunningApplication> &targetApp,
                                                       const std::optional<QString> &requestID,
                                                       const std::optional<ASRInstructionAction> &instructionAction,
                                                       RecordingCompletionBehavior behavior, bool canRequestInlinePolish)
{
    if (requestID && !m_coordinator.processing().inFlight().mayRecord(*requestID, m_coordinator.state().userID)) {
        m_coordinator.environment().logger.info(QStringLiteral("Retry clip of a settled dictation dropped request=")
                                                + *requestID);
        return std::nullopt;
    }
    OfflineTranscriptionItem details;
    details.sessionID = sessionID;
    details.duration = clip.duration;
    details.sampleRate = clip.sampleRate;
    details.channelCount = clip.channelCount;
    details.appName = targetApp ? targetApp->localizedName : std::nullopt;
    details.requestID = requestID;
    details.targetBundleID = targetApp ? targetApp->bundleIdentifier : std::nullopt;
    details.behavior = behaviorText(behavior);
    details.canRequestInlinePolish = canRequestInlinePolish;
    details.userID = m_coordinator.state().userID;
    std::optional<ASRInstructionAction> kept = instructionAction;
    if (kept)
        kept->selectionText.reset();

    const std::optional<OfflineTranscriptionItem> item = m_coordinator.environment().offlineStore.add(clip.wavData, details,
                                                                                                      kept);
    if (!item) {
        m_coordinator.environment().logger.error(
            QStringLiteral("Failed to persist retry clip: the audio file could not be written"));
        return std::nullopt;
    }
    return item->id;
}

void RetryOperations::registerRetryPayload(const std::optional<QUuid> &historyID, const std::optional<QUuid> &offlineItemID,
                                           const QString &sessionID, const std::optional<ASRInstructionAction> &instructionAction,
                                           RecordingCompletionBehavior behavior,
                                           const std::optional<RunningApplication> &targetApp, bool canRequestInlinePolish)
{
    if (!historyID || !offlineItemID)
        return;
    RodaRetryPayload payload;
    payload.offlineItemID = *offlineItemID;
    payload.dictationSessionID = sessionID;
    payload.instructionAction = instructionAction;
    payload.behavior = behavior;
    payload.targetBundleID = targetApp ? targetApp->bundleIdentifier : std::nullopt;
    payload.canRequestInlinePolish = canRequestInlinePolish;
    m_coordinator.environment().retryCenter.store(payload, *historyID);
}

void RetryOperations::retryFailedDictation(const QUuid &historyID)
{
    DictationEnvironment &environment = m_coordinator.environment();
    const QString history = OfflineTranscriptionItem::idText(historyID);
    if (isRetrying(historyID)) {
        environment.logger.info(QStringLiteral("Retry already running for history id ") + history);
        return;
    }
    const std::optional<RodaRetryPayload> payload = environment.retryCenter.payload(historyID);
    if (!payload) {
        environment.logger.error(QStringLiteral("Retry payload missing for history id ") + history);
        postLater(environment.notificationCenter, NotificationName::flowRetryFailedToast);
        return;
    }
    std::erase_if(m_retries, [](const auto &entry) { return !entry.second.isActive(); });
    const QPointer<RodaCoordinator> coordinator(&m_coordinator);
    m_retries[historyID] = async::TaskHandle<>([coordinator, historyID, retry = *payload](async::CancellationToken token) {
        return performRetry(coordinator, historyID, retry, token);
    });
}

void RetryOperations::cancelAll()
{
    // Each handle cancels its task as it goes.
    m_retries.clear();
}

bool RetryOperations::isRetrying(const QUuid &historyID) const
{
    const auto found = m_retries.find(historyID);
    return found != m_retries.end() && found->second.isActive();
}

QCoro::Task<void> RetryOperations::performRetry(QPointer<RodaCoordinator> coordinator, QUuid historyID, RodaRetryPayload payload,
                                                async::CancellationToken token)
{
    if (!coordinator)
        co_return;
    DictationEnvironment &environment = coordinator->environment();
    const QString history = OfflineTranscriptionItem::idText(historyID);
    const QString sessionID = payload.dictationSessionID;

    const std::optional<RecordedClip> clip = environment.retryCenter.audio(payload);
    if (!clip) {
        environment.logger.error(QStringLiteral("Retry clip missing for history id ") + history);
        environment.retryCenter.remove(historyID);
        postLater(environment.notificationCenter, NotificationName::flowRetryFailedToast);
        co_return;
    }

    const QString requestID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    const std::optional<QString> userID = coordinator->state().userID;
    const RetryTicket ticket(coordinator, requestID, userID);
    environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("retry.start"), DebugTracer::Level::Info,
                           QStringLiteral("开始针对失败记录 ") + history + QStringLiteral(" 重试 session=") + sessionID);

    const double minimum = std::max(0.5, coordinator->state().minimumRecordingDuration);
    if (clip->duration < minimum) {
        environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("retry.tooShort"), DebugTracer::Level::Warning,
                               QStringLiteral("重试片段过短（%1 秒 < %2 秒），跳过后端请求")
                                   .arg(QString::number(clip->duration, 'f', 2), QString::number(minimum, 'f', 2)));
        environment.usageStore.removeHistoryEntry(historyID);
        environment.retryCenter.remove(historyID);
        environment.recordingViewModel.setStatus(RecordingStatus::error(
            localizedString(QStringLiteral("roda_dashboard_recording_below_threshold_retry_unavailable"))));
        postLater(environment.notificationCenter, NotificationName::flowRetryFailedToast);
        co_return;
    }

    environment.logger.info(QStringLiteral("Retry request session=%1 history=%2 requestID=%3 duration=%4s")
                                .arg(sessionID, history, requestID, QString::number(clip->duration)));

    // The kept audio goes out under the account of the user who kept it, or not at all.
    if (!ticket.isOpen())
        co_return;
    const ASRClient &client = environment.asrClient;
    RecordedClip audio = *clip;
    std::exception_ptr failure;
    try {
        const ASRResult result = co_await client.transcribeViaBatch(audio, sessionID, payload.instructionAction, std::nullopt,
                                                                    token);
        if (!coordinator || !ticket.isOpen())
            co_return;
        ResultFinalizer::Input input;
        input.rawText = result.transcript;
        input.inlineCombinedPolish = inlinePolish(result.polish);
        input.latestPolishResult = result.polish;
        input.latestTaskResult = result.task;
        input.clip = audio;
        input.request.requestID = requestID;
        input.request.sessionID = sessionID;
        input.request.behavior = RecordingCompletionBehavior::toast;
        input.canRequestInlinePolish = payload.canRequestInlinePolish;
        input.toastContext = DictationToastContext::retryTranscription;
        co_await coordinator->finalizer().finalizeDictationResult(std::move(input));
    } catch (const async::CancelledError &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!coordinator || !ticket.isOpen())
        co_return;
    DictationEnvironment &current = coordinator->environment();
    if (failure) {
        current.logger.error(QStringLiteral("Retry transcription failed session=%1 history=%2 error=%3")
                                 .arg(sessionID, history, retryFailureMessage(failure)));
        postLater(current.notificationCenter, NotificationName::flowRetryFailedToast);
        co_return;
    }
    current.usageStore.removeHistoryEntry(historyID);
    current.retryCenter.remove(historyID);
    postLater(current.notificationCenter, NotificationName::flowRetrySuccessToast);
}

QString RetryOperations::retryFailureMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ASRError &asrError) {
        switch (asrError.kind()) {
        case ASRError::Kind::Backend:
        case ASRError::Kind::Transport:
            return QStringLiteral("重试失败：") + asrError.errorDescription();
        case ASRError::Kind::NotAuthenticated:
            return localizedString(QStringLiteral("app_retry_failed_sign_in_first"));
        case ASRError::Kind::PrivacyModeEnabled:
            return localizedString(QStringLiteral("app_retry_failed_privacy_mode_enabled"));
        case ASRError::Kind::InvalidResponse:
            return localizedString(QStringLiteral("app_retry_failed_voice_service_error"));
        case ASRError::Kind::Unauthorized:
            return localizedString(QStringLiteral("app_retry_failed_credentials_expired_refresh"));
        case ASRError::Kind::PermissionDenied:
            return localizedString(QStringLiteral("app_retry_failed_insufficient_available_duration"));
        }
    } catch (...) {
    }
    return localizedString(QStringLiteral("app_retry_failed_voice_service_unavailable"));
}
