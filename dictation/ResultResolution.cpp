#include "dictation/ResultResolution.h"

#include "async/Error.h"
#include "async/detail/ResumeLatch.h"
#include "core/DebugTracer.h"
#include "core/FeedbackTelemetryStore.h"
#include "core/Localization.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/DictationFailurePresentation.h"
#include "dictation/DictationNetworkFields.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/StreamingPreview.h"
#include "dictation/StreamingSession.h"
#include "dictation/TraceText.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "services/CancelledCall.h"
#include "services/TranscribeHistoryService.h"

#include <QPointer>

#include <exception>
#include <memory>

namespace {

using Extra = QMap<QString, QString>;
using Level = DebugTracer::Level;

const QString waitTimeoutStep = QStringLiteral("asr.ws.wait.timeout");

ASRResult resultOf(const StreamingFinalResult &final)
{
    return ASRResult{final.transcript, final.polish, final.task};
}

// Suspends until the coordinator's streaming state changes, `seconds` pass on its clock or the
// token is cancelled. A change resumes the waiter inside the signal, so that what changed is
// acted on in the same turn of the event loop.
QCoro::Task<void> nextStreamingChange(QPointer<RodaCoordinator> coordinator, double seconds, async::CancellationToken token)
{
    async::detail::ResumeLatch latch;
    const std::shared_ptr<HotkeyScheduler> scheduler = coordinator->environment().scheduler;
    const QMetaObject::Connection changed = QObject::connect(coordinator.data(), &RodaCoordinator::streamingStateChanged,
                                                             coordinator.data(), [&latch] { latch.open(); });
    const std::unique_ptr<ScheduledWork> limit = scheduler->schedule(seconds, [&latch] { latch.open(); });
    const async::CancellationRegistration cancelled = token.onCancel([&latch] { latch.openLater(); });
    co_await latch.wait();
    QObject::disconnect(changed);
}

// The two contenders of the history search with a time limit. The search may outlive the wait,
// so both hold this state.
struct HistoryRace
{
    async::detail::ResumeLatch latch;
    bool searchEnded = false;
    std::optional<ASRResult> result;
};

QCoro::Task<void> searchHistoryInto(std::shared_ptr<HistoryRace> race, QPointer<RodaCoordinator> coordinator, QString sessionID,
                                    QString requestID)
{
    race->result = co_await coordinator->resolution().fetchHistoryResult(std::move(sessionID), std::move(requestID),
                                                                         ResultResolution::historyMaxPages);
    race->searchEnded = true;
    race->latch.open();
}

} // namespace

ResultResolution::ResultResolution(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

QCoro::Task<std::optional<ASRResult>> ResultResolution::resolveWSOrHistoryResult(QString sessionID, QString requestID,
                                                                                 double wsTimeout, async::CancellationToken token)
{
    RodaCoordinator &coordinator = m_coordinator;
    const QPointer<RodaCoordinator> guard(&coordinator);
    const CoordinatorState &state = coordinator.state();
    const StreamingSession *session = coordinator.streaming().session(sessionID);
    coordinator.environment().logger.info(
        QStringLiteral("[Dictation] resolveWS entry session=%1 request=%2 lastWS=%3 hasCached=%4")
            .arg(sessionID, requestID, state.lastReceivedWSSessionID.value_or(QStringLiteral("-")),
                 boolText(session && session->finalResult)));
    coordinator.analytics().trackDictationAPM(QStringLiteral("dictation_WSOrHistoryResul"), requestID, sessionID,
                                              QStringLiteral("进入ws重试流程"));
    if (std::optional<ASRResult> cached = takeCachedFinal(sessionID, requestID))
        co_return cached;

    const std::optional<StreamingFinalResult> awaited = co_await awaitStreamingFinalResult(sessionID, requestID, wsTimeout,
                                                                                           token);
    if (!guard || token.isCancelled())
        co_return std::nullopt;
    if (awaited) {
        coordinator.environment().logger.info(QStringLiteral("[Dictation] await WS final session=%1 within %2s")
                                                  .arg(sessionID, QString::asprintf("%.2f", wsTimeout)));
        co_return std::optional<ASRResult>(resultOf(*awaited));
    }

    const std::optional<ASRResult> recovered = co_await fetchHistoryResultWithTimeout(sessionID, requestID, historyTimeout,
                                                                                      token);
    if (!guard || token.isCancelled())
        co_return std::nullopt;
    if (recovered) {
        coordinator.environment().logger.info(QStringLiteral("[Dictation] recovered result from history session=") + sessionID);
        co_return recovered;
    }
    recordMissingResult(sessionID, requestID);
    co_return std::nullopt;
}

// A final already stored for the session, taken out of it. A final of another session is never
// used for this one, even when it is the last one received: it belongs to another dictation.
std::optional<ASRResult> ResultResolution::takeCachedFinal(const QString &sessionID, const QString &requestID)
{
    const CoordinatorState &state = m_coordinator.state();
    const RodaLogger &logger = m_coordinator.environment().logger;
    if (state.lastReceivedWSSessionID && *state.lastReceivedWSSessionID != sessionID) {
        logger.error(QStringLiteral("[Dictation] WS final session mismatch ws=%1 requested=%2; its final is not used")
                         .arg(*state.lastReceivedWSSessionID, sessionID));
        m_coordinator.analytics().trackDictationAPM(QStringLiteral("dictation_mismatch"), requestID, sessionID,
                                                    QStringLiteral("WS final session mismatch"),
                                                    {{QStringLiteral("wsSession"), *state.lastReceivedWSSessionID}});
    }
    StreamingSession *session = m_coordinator.streaming().session(sessionID);
    if (!session || !session->finalResult)
        return std::nullopt;
    const StreamingFinalResult final = *std::exchange(session->finalResult, std::nullopt);
    m_coordinator.streaming().closeSession(sessionID, QStringLiteral("final_taken"));
    logger.info(QStringLiteral("[Dictation] use cached WS final session=") + sessionID);
    m_coordinator.analytics().trackDictationAPM(QStringLiteral("dictation_WS_final"), requestID, sessionID,
                                                QStringLiteral("use cached WS final"));
    return resultOf(final);
}

QCoro::Task<std::optional<StreamingFinalResult>> ResultResolution::awaitStreamingFinalResult(QString sessionID, QString requestID,
                                                                                             double timeout,
                                                                                             async::CancellationToken token)
{
    RodaCoordinator &coordinator = m_coordinator;
    const QPointer<RodaCoordinator> guard(&coordinator);
    const double start = coordinator.now();
    Extra baseExtra = DictationNetworkFields::current(coordinator);
    baseExtra.insert(QStringLiteral("sessionID"), sessionID);

    while (true) {
        if (!guard || token.isCancelled())
            co_return std::nullopt;
        StreamingSession *session = coordinator.streaming().session(sessionID);
        const double waited = coordinator.now() - start;
        // The limit is checked first: a final that arrives with the limit reached is too late.
        if (waited >= timeout) {
            recordWaitTimeout(sessionID, requestID, waited, baseExtra);
            // Given up: a socket still opening must not send the held audio and "end" later.
            coordinator.streaming().closeSession(sessionID, QStringLiteral("await_final_timeout"));
            co_return std::nullopt;
        }
        if (session && session->serverError) {
            recordServerErrorDuringWait(*session->serverError, sessionID, requestID, baseExtra);
            co_return std::nullopt;
        }
        if (session && session->finalResult) {
            const StreamingFinalResult final = *std::exchange(session->finalResult, std::nullopt);
            coordinator.streaming().closeSession(sessionID, QStringLiteral("final_taken"));
            co_return std::optional<StreamingFinalResult>(final);
        }
        // Nothing more can come: the session is gone (ended or given up), lost, or its stream heard
        // a shortened recording.
        if (!session || session->streamLost() || session->heldAudioCut()) {
            coordinator.environment().logger.info(QStringLiteral("[Dictation] WS lost while awaiting final session=")
                                                  + sessionID);
            co_return std::nullopt;
        }
        co_await nextStreamingChange(guard, timeout - waited, token);
    }
}

QCoro::Task<std::optional<ASRResult>> ResultResolution::fetchHistoryResultWithTimeout(QString sessionID, QString requestID,
                                                                                      double timeout,
                                                                                      async::CancellationToken token)
{
    RodaCoordinator &coordinator = m_coordinator;
    const QPointer<RodaCoordinator> guard(&coordinator);
    const std::shared_ptr<HotkeyScheduler> scheduler = coordinator.environment().scheduler;
    const auto race = std::make_shared<HistoryRace>();
    {
        // Not awaited: a search that outlives the limit ends on its own.
        QCoro::Task<void> search = searchHistoryInto(race, guard, sessionID, requestID);
    }
    const std::unique_ptr<ScheduledWork> limit = scheduler->schedule(std::max(timeout, 0.0), [race] { race->latch.open(); });
    const async::CancellationRegistration cancelled = token.onCancel([race] { race->latch.openLater(); });
    co_await race->latch.wait();
    if (race->searchEnded)
        co_return race->result;
    if (guard && !token.isCancelled())
        recordHistoryTimeout(sessionID, requestID, timeout);
    co_return std::nullopt;
}

QCoro::Task<std::optional<ASRResult>> ResultResolution::fetchHistoryResult(QString sessionID, QString requestID, int maxPages)
{
    Q_ASSERT(maxPages >= 0);
    RodaCoordinator &coordinator = m_coordinator;
    const QPointer<RodaCoordinator> guard(&coordinator);
    std::optional<TranscribeHistoryService::Cursor> cursor;
    for (int page = 0; page < maxPages; ++page) {
        TranscribeHistoryService::Page received;
        try {
            const TranscribeHistoryService &history = coordinator.environment().historyService;
            received = co_await history.fetchHistory(historyPageSize, TranscribeHistoryService::Order::Descending, cursor);
        } catch (...) {
            // A call given up (the program quits) is no failure: the search ends without a result,
            // unlogged.
            const std::exception_ptr failure = std::current_exception();
            if (guard && !isCancelledCall(failure))
                coordinator.environment().logger.error(QStringLiteral("History recovery failed: ")
                                                       + async::describeError(failure));
            co_return std::nullopt;
        }
        if (!guard)
            co_return std::nullopt;
        for (const TranscribeHistoryItem &item : std::as_const(received.items)) {
            if (item.sessionID != sessionID)
                continue;
            std::optional<ASRResult> result = asrResult(item);
            if (!result)
                break; // a record of the session without text: the rest of this page is not looked at
            const QString message = QStringLiteral("通过历史记录恢复 session=") + sessionID;
            coordinator.environment().tracer.log(requestID, dictationTraceKind, QStringLiteral("history.recover"), Level::Info,
                                                 message);
            coordinator.analytics().trackDictationAPM(QStringLiteral("dictation_fetchHistoryResult_succ"), requestID, sessionID,
                                                      message);
            co_return result;
        }
        if (!received.nextCursor)
            break;
        cursor = received.nextCursor;
    }
    co_return std::nullopt;
}

std::optional<ASRResult> ResultResolution::asrResult(const TranscribeHistoryItem &item)
{
    QString text = item.polishedText.value_or(QString()).trimmed();
    if (text.isEmpty())
        text = item.transcriptText.value_or(QString()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    ASRResult result;
    result.transcript = text;
    if (item.polishStatus) {
        ASRResult::PolishResult polish;
        polish.status = ASRResult::PolishResult::statusFromRawValue(item.polishStatus->toLower())
                            .value_or(ASRResult::PolishResult::Status::Failed);
        polish.text = item.polishedText;
        polish.errorMessage = item.polishError;
        result.polish = polish;
    }
    return result;
}

void ResultResolution::recordStreamingWaitFailure(const QString &step, const QString &message, const Extra &extra,
                                                  const Extra &baseExtra, const QString &requestID, const QString &sessionID)
{
    Extra merged = baseExtra;
    merged.insert(extra);
    DictationEnvironment &environment = m_coordinator.environment();
    environment.tracer.log(requestID, dictationTraceKind, step, Level::Error, message, merged);
    Extra telemetryExtra = merged;
    telemetryExtra.insert(QStringLiteral("requestID"), requestID);
    environment.telemetry.record(QStringLiteral("ws"), step, message, telemetryExtra);

    QString subEvent;
    if (step == waitTimeoutStep)
        subEvent = QStringLiteral("dictation_ws_wait_timeout");
    else if (step == DictationFailurePresentation::serverErrorStep)
        subEvent = QStringLiteral("dictation_ws_server_error");
    else
        return;
    Extra analyticsExtra{{QStringLiteral("stage"), QStringLiteral("await_final")}};
    if (extra.contains(QStringLiteral("waited")))
        analyticsExtra.insert(QStringLiteral("waited_seconds"), extra.value(QStringLiteral("waited")));
    if (extra.contains(QStringLiteral("code")))
        analyticsExtra.insert(QStringLiteral("error_code"), extra.value(QStringLiteral("code")));
    m_coordinator.analytics().trackDictationAPM(subEvent, requestID, sessionID, message, analyticsExtra);
}

void ResultResolution::recordServerErrorDuringWait(const ASRStreamingServerError &error, const QString &sessionID,
                                                   const QString &requestID, const Extra &baseExtra)
{
    QString message = error.message.value_or(QString()).trimmed();
    if (message.isEmpty())
        message = localizedString(QStringLiteral("asr_voice_service_error_try_later"));
    m_coordinator.environment().logger.error(QStringLiteral("[Dictation] WS server error received session=%1 code=%2")
                                                 .arg(sessionID, error.code.value_or(QStringLiteral("-"))));
    recordStreamingWaitFailure(DictationFailurePresentation::serverErrorStep, message,
                               {{QStringLiteral("code"), error.code.value_or(QString())}}, baseExtra, requestID, sessionID);
}

void ResultResolution::recordWaitTimeout(const QString &sessionID, const QString &requestID, double waited,
                                         const Extra &baseExtra)
{
    const QString waitedText = QString::asprintf("%.1f", waited);
    m_coordinator.environment().logger.error(
        QStringLiteral("[Dictation] WS await timeout session=%1 waited=%2s").arg(sessionID, waitedText));
    recordStreamingWaitFailure(waitTimeoutStep, QStringLiteral("等待 WS 结果超时"), {{QStringLiteral("waited"), waitedText}},
                               baseExtra, requestID, sessionID);
}

void ResultResolution::recordHistoryTimeout(const QString &sessionID, const QString &requestID, double timeout)
{
    const QString limit = QString::asprintf("%.1f", timeout);
    DictationEnvironment &environment = m_coordinator.environment();
    environment.logger.error(
        QStringLiteral("[Dictation] history recovery timeout session=%1 request=%2 waited=%3s").arg(sessionID, requestID, limit));
    Extra extra = DictationNetworkFields::current(m_coordinator);
    extra.insert(QStringLiteral("sessionID"), sessionID);
    extra.insert(QStringLiteral("timeout"), limit);
    environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("history.timeout"), Level::Warning,
                           QStringLiteral("历史记录恢复超时，进入 HTTP 兜底"), extra);
    m_coordinator.analytics().trackDictationAPM(QStringLiteral("dictation_fetchHistoryResult_timeOut"), requestID, sessionID,
                                                QStringLiteral("历史记录恢复超时"));
}

void ResultResolution::recordMissingResult(const QString &sessionID, const QString &requestID)
{
    DictationEnvironment &environment = m_coordinator.environment();
    environment.logger.info(QStringLiteral("[Dictation] no WS/history result session=%1 request=%2").arg(sessionID, requestID));
    Extra extra = DictationNetworkFields::current(m_coordinator);
    extra.insert(QStringLiteral("sessionID"), sessionID);
    environment.tracer.log(requestID, dictationTraceKind, QStringLiteral("asr.ws.missing"), Level::Warning,
                           QStringLiteral("未获取 WS/历史结果"), extra);
    extra.insert(QStringLiteral("requestID"), requestID);
    environment.telemetry.record(QStringLiteral("ws"), QStringLiteral("asr.ws.missing"),
                                 QStringLiteral("missing ws/history result"), extra);
}
