#include "meeting/MeetingRealtimeController.h"

#include "core/Localization.h"

#include <QMetaObject>

#include <algorithm>

namespace {

constexpr int maximumResultRequests = 5;
constexpr std::chrono::milliseconds firstResultPause{500};
constexpr std::chrono::milliseconds longestResultPause{4000};

bool isStatus(const std::optional<QString> &status, QLatin1StringView expected)
{
    return status && status->compare(expected, Qt::CaseInsensitive) == 0;
}

bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// The stored value when it has text, else the one already known.
std::optional<QString> preferStored(const std::optional<QString> &stored, const std::optional<QString> &known)
{
    return hasText(stored) ? stored : known;
}

} // namespace

void MeetingRealtimeController::armStopTimeout()
{
    // One time-out per stop handshake: a time-out already armed stays as it is.
    if (m_stopTimeoutTask.isActive())
        return;
    QPointer<MeetingRealtimeController> self(this);
    const Sleeper sleeper = m_sleeper;
    m_stopTimeoutTask = async::TaskHandle<>(
        [self, sleeper](async::CancellationToken token) { return waitForFinal(self, sleeper, token); });
}

QCoro::Task<void> MeetingRealtimeController::waitForFinal(QPointer<MeetingRealtimeController> self, Sleeper sleeper,
                                                          async::CancellationToken token)
{
    try {
        co_await sleeper(stopTimeoutInterval, token);
    } catch (const std::exception &) {
        co_return; // the final event came, or the session was cancelled
    }
    if (self && !token.isCancelled())
        self->handleStopTimeout();
}

void MeetingRealtimeController::handleStopTimeout()
{
    m_stopTimeoutTask = {};
    if (m_state != State::Stopping)
        return;
    m_logger.error(QStringLiteral("会议实时转写结束等待超时，尝试通过接口获取会议结果"));
    startFinalization(std::nullopt, FinalizationReason::StopTimeout);
}

void MeetingRealtimeController::startFinalization(std::optional<MeetingWebSocketClient::FinalPayload> payload,
                                                  FinalizationReason reason)
{
    if (m_ending)
        return;
    QPointer<MeetingRealtimeController> self(this);
    m_finalizationTask = async::TaskHandle<>(
        [self, payload, reason](async::CancellationToken token) { return self->finalizeSession(payload, reason, token); });
}

QCoro::Task<std::optional<MeetingResultResponse>> MeetingRealtimeController::fetchMeetingResult(async::CancellationToken token)
{
    QPointer<MeetingRealtimeController> self(this);
    const QString sessionID = serverSessionID();
    const Sleeper sleeper = m_sleeper;
    const RodaLogger logger = m_logger;
    MeetingServiceClient *client = &m_serviceClient;
    std::optional<MeetingResultResponse> last;
    std::chrono::milliseconds pause = firstResultPause;
    for (int request = 1; !token.isCancelled(); ++request) {
        std::optional<MeetingResultResponse> result;
        try {
            result = co_await client->fetchResult(sessionID);
        } catch (const std::exception &error) {
            logger.debug(QStringLiteral("拉取会议结果失败：") + describe(error));
            co_return last;
        }
        if (!result || !isStatus(result->status, QLatin1StringView("processing")) || request == maximumResultRequests)
            co_return result ? result : last;
        last = result;
        try {
            co_await sleeper(pause, token);
        } catch (const std::exception &) {
            co_return last;
        }
        if (!self)
            co_return last;
        pause = std::min(2 * pause, longestResultPause);
    }
    co_return last;
}

QCoro::Task<void> MeetingRealtimeController::finalizeSession(std::optional<MeetingWebSocketClient::FinalPayload> initialPayload,
                                                             FinalizationReason reason, async::CancellationToken token)
{
    if (m_ending || (m_state != State::Streaming && m_state != State::Stopping))
        co_return;
    m_ending = true;
    QPointer<MeetingRealtimeController> self(this);
    m_stopTimeoutTask = {};
    m_audioStream->stop();
    const QString sessionID = serverSessionID();
    if (reason == FinalizationReason::ServerFinal) {
        co_await m_webSocketClient->sendFinalAck(sessionID);
        if (!self)
            co_return;
    }
    co_await awaitChunkUploads();
    if (!self)
        co_return;
    m_webSocketClient->close();
    m_currentSession.reset();

    const MeetingWebSocketClient::FinalPayload payload = initialPayload.value_or(MeetingWebSocketClient::FinalPayload{});
    std::optional<QString> transcriptText;
    if (initialPayload && initialPayload->transcriptText)
        transcriptText = initialPayload->transcriptText->trimmed();
    FinalResult result{payload.finalText, payload.transcriptPath, payload.audioPath, payload.duration, {}, {}, sessionID};

    const std::optional<MeetingResultResponse> stored = co_await fetchMeetingResult(token);
    if (!self)
        co_return;
    if (!stored && reason == FinalizationReason::StopTimeout)
        m_logger.error(QStringLiteral("未能从服务端获取会议结果，使用现有数据兜底"));
    if (stored) {
        if (isStatus(stored->status, QLatin1StringView("failed")) && hasText(stored->error))
            m_logger.error(QStringLiteral("会议结果标记为失败：") + *stored->error);
        if (hasText(stored->finalText))
            result.finalText = *stored->finalText;
        result.transcriptPath = preferStored(stored->transcriptPath, result.transcriptPath);
        result.audioPath = preferStored(stored->audioPath, result.audioPath);
        if (stored->durationSeconds)
            result.duration = stored->durationSeconds;
        if (hasText(stored->summaryText))
            result.summary = MeetingSummaryResult{*stored->summaryText, stored->summaryPath};
        if (hasText(stored->notesText))
            result.notes = MeetingNotesResult{*stored->notesText, stored->notesPath};
    }
    if (result.finalText.isEmpty() && hasText(transcriptText))
        result.finalText = *transcriptText;

    const bool hasSource = hasText(result.transcriptPath) || !result.finalText.isEmpty();
    const std::optional<QString> text = result.finalText.isEmpty() ? transcriptText : std::optional(result.finalText);
    if (!result.summary && m_autoGenerateSummary && hasSource) {
        MeetingServiceClient::SummaryPayload summaryPayload{result.transcriptPath, text, std::nullopt, result.duration,
                                                            sessionID};
        std::optional<MeetingSummaryResult> summary = co_await requestSummary(summaryPayload);
        if (!self)
            co_return;
        result.summary = std::move(summary);
    }
    if (!result.notes && m_autoGenerateNotes && hasSource) {
        MeetingServiceClient::NotesPayload notesPayload{result.transcriptPath, text, std::nullopt, result.duration, sessionID};
        std::optional<MeetingNotesResult> notes = co_await requestNotes(notesPayload);
        if (!self)
            co_return;
        result.notes = std::move(notes);
    }
    report(result, reason, stored);
}

QCoro::Task<std::optional<MeetingSummaryResult>> MeetingRealtimeController::requestSummary(
    MeetingServiceClient::SummaryPayload payload)
{
    const RodaLogger logger = m_logger;
    MeetingServiceClient *client = &m_serviceClient;
    try {
        std::optional<MeetingSummaryResult> summary = co_await client->generateSummary(payload);
        co_return summary;
    } catch (const std::exception &error) {
        logger.error(QStringLiteral("会议纪要生成失败：") + describe(error));
    }
    co_return std::optional<MeetingSummaryResult>();
}

QCoro::Task<std::optional<MeetingNotesResult>> MeetingRealtimeController::requestNotes(MeetingServiceClient::NotesPayload payload)
{
    const RodaLogger logger = m_logger;
    MeetingServiceClient *client = &m_serviceClient;
    try {
        std::optional<MeetingNotesResult> notes = co_await client->generateNotes(payload);
        co_return notes;
    } catch (const std::exception &error) {
        logger.error(QStringLiteral("Meeting notes 生成失败：") + describe(error));
    }
    co_return std::optional<MeetingNotesResult>();
}

void MeetingRealtimeController::report(const FinalResult &result, FinalizationReason reason,
                                       const std::optional<MeetingResultResponse> &stored)
{
    if (!result.finalText.isEmpty()) {
        m_state = State::Completed;
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                if (onCompleted)
                    onCompleted(result);
            },
            Qt::QueuedConnection);
        return;
    }
    m_state = State::Failed;
    QString message = localizedString(reason == FinalizationReason::ServerFinal
                                          ? QStringLiteral("app_meeting_result_missing_retry")
                                          : QStringLiteral("app_meeting_result_not_ready_check_records_later"));
    if (stored && hasText(stored->error))
        message = *stored->error;
    reportErrorLater(message);
}
