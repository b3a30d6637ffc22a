#include "speech/ASRStreamingPreviewClient.h"

#include "async/Error.h"
#include "async/Sleep.h"
#include "async/detail/ResumeLatch.h"
#include "core/Localization.h"
#include "orv/OrvNetworkError.h"
#include "speech/ASRError.h"

#include <QTimer>

#include <exception>

namespace {

using Settings = ASRStreamingPreviewClient::Settings;

void reportToRouteSelector(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const async::Error &e) {
        ASRStreamingPreviewSession::reportToRouteSelector(e);
    } catch (...) {
        // Only the socket's own failures say anything about the route.
    }
}

struct StartRequest
{
    QString sessionID;
    QString authHeader;
    QString deviceID;
    std::optional<QByteArray> instructionPayload;
    std::optional<QString> onboardingType;
    ASRStreamingPreviewSession::PartialHandler onPartial;
    ASRStreamingPreviewSession::FinalHandler onFinal;
    ASRStreamingPreviewSession::HeartbeatHandler onHeartbeat;
    ASRStreamingPreviewSession::ServerErrorHandler onServerError;
    ASRStreamingPreviewSession::HeartbeatFailedHandler onHeartbeatFailed;
};

DeletedLater<ASRStreamingPreviewSession> makeSession(const Settings &settings, const StartRequest &request)
{
    return deletedLater(std::make_unique<ASRStreamingPreviewSession>(
        settings.sessionProvider(), settings.logger, request.onPartial, request.onFinal, request.onHeartbeat,
        request.onServerError, request.onHeartbeatFailed, settings.timing.heartbeatInterval));
}

// Runs on copies of the client's settings, so that the client may go away meanwhile.
QCoro::Task<std::shared_ptr<ASRStreamingPreviewHandle>> connectSession(Settings settings, StartRequest request)
{
    for (int attempt = 1;; ++attempt) {
        auto session = makeSession(settings, request);
        std::exception_ptr failure;
        try {
            co_await session->start(request.sessionID, request.authHeader, request.deviceID,
                                    ASRStreamingPreviewClient::sampleRate, request.instructionPayload, request.onboardingType);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            co_return std::make_shared<ASRStreamingPreviewHandle>(std::move(session));
        reportToRouteSelector(failure);
        session->cancel(QStringLiteral("start_preview_attempt_failed_") + QString::number(attempt));
        settings.logger.error(QStringLiteral("Streaming preview connect failed attempt %1/%2: %3")
                                  .arg(attempt)
                                  .arg(ASRStreamingPreviewClient::attempts)
                                  .arg(OrvNetworkError::describe(failure)));
        if (attempt == ASRStreamingPreviewClient::attempts)
            std::rethrow_exception(failure);
        co_await async::sleepFor(settings.timing.retryPause);
    }
}

// The outcome of a clip recognition: the first of the callbacks, the deadline or the end of the
// stream settles it; later ones change nothing.
struct ClipOutcome
{
    async::detail::ResumeLatch settled;
    std::optional<ASRResult> result;
    std::exception_ptr error;
    QTimer deadline;

    bool isSettled() const { return result || error; }
    void succeed(ASRResult value)
    {
        if (isSettled())
            return;
        result = std::move(value);
        settled.openLater();
    }
    void fail(std::exception_ptr failure)
    {
        if (isSettled())
            return;
        error = std::move(failure);
        settled.openLater();
    }
};

StartRequest clipRequest(const std::shared_ptr<ClipOutcome> &outcome)
{
    StartRequest request;
    request.onPartial = [](const QString &) {};
    request.onHeartbeat = [](const QDateTime &) {};
    request.onFinal = [outcome](const ASRStreamingFinalMessage &final) {
        outcome->succeed(ASRResult{final.transcript, ASRResult::PolishResult::fromPayload(final.polish),
                                   ASRResult::TaskResult::fromPayload(final.task)});
    };
    request.onServerError = [outcome](const ASRStreamingServerError &error) {
        outcome->fail(std::make_exception_ptr(ASRError::backend(error.code, error.message, ASRFailureSource::Websocket)));
    };
    request.onHeartbeatFailed = [outcome] {
        const QString message = localizedString(QStringLiteral("asr_realtime_connection_error_try_later"));
        outcome->fail(std::make_exception_ptr(ASRError::transport(message, ASRFailureSource::Websocket)));
    };
    return request;
}

QCoro::Task<ASRResult> recogniseClip(Settings settings, StartRequest request, QByteArray pcm,
                                     std::chrono::milliseconds finalDeadline, std::shared_ptr<ClipOutcome> outcome,
                                     async::CancellationToken token)
{
    token.throwIfCancelled();
    const async::CancellationRegistration registration = token.onCancel(
        [outcome] { outcome->fail(std::make_exception_ptr(async::CancelledError())); });
    const std::shared_ptr<ASRStreamingPreviewHandle> handle = co_await connectSession(settings, request);
    if (token.isCancelled()) {
        handle->cancel(QStringLiteral("clip_transcription_cancelled"));
        throw async::CancelledError();
    }
    for (qsizetype offset = 0; offset < pcm.size(); offset += ASRStreamingPreviewClient::clipChunkBytes)
        handle->sendChunk(pcm.mid(offset, ASRStreamingPreviewClient::clipChunkBytes));
    const QString reason = QStringLiteral("unspecified");
    co_await handle->finish(true, reason);
    if (!handle->session().isActive())
        outcome->fail(std::make_exception_ptr(ASRError::invalidResponse()));
    // The final may still be on its way; the deadline runs from "end".
    outcome->deadline.setSingleShot(true);
    QObject::connect(&outcome->deadline, &QTimer::timeout,
                     [outcome = outcome.get()] { outcome->fail(std::make_exception_ptr(ASRError::invalidResponse())); });
    outcome->deadline.start(finalDeadline);
    co_await outcome->settled.wait();
    outcome->deadline.stop();
    handle->cancel(token.isCancelled() ? QStringLiteral("clip_transcription_cancelled")
                                       : QStringLiteral("clip_transcription_finished"));
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return *outcome->result;
}

} // namespace

ASRStreamingPreviewClient::ASRStreamingPreviewClient(SessionProvider sessionProvider, RodaLogger logger)
    : ASRStreamingPreviewClient(std::move(sessionProvider), std::move(logger), Timing())
{
}

ASRStreamingPreviewClient::ASRStreamingPreviewClient(SessionProvider sessionProvider, RodaLogger logger, Timing timing)
    : m_settings{std::move(sessionProvider), std::move(logger), timing}
{
}

QCoro::Task<std::shared_ptr<ASRStreamingPreviewHandle>> ASRStreamingPreviewClient::startPreview(
    QString sessionID, UserAuthSession authSession, QString deviceID, std::optional<QByteArray> instructionPayload,
    std::optional<QString> onboardingType, ASRStreamingPreviewSession::PartialHandler onPartial,
    ASRStreamingPreviewSession::FinalHandler onFinal, ASRStreamingPreviewSession::HeartbeatHandler onHeartbeat,
    ASRStreamingPreviewSession::ServerErrorHandler onServerError,
    ASRStreamingPreviewSession::HeartbeatFailedHandler onHeartbeatFailed) const
{
    StartRequest request{std::move(sessionID),      QStringLiteral("Bearer ") + authSession.accessToken,
                         std::move(deviceID),       std::move(instructionPayload),
                         std::move(onboardingType), std::move(onPartial),
                         std::move(onFinal),        std::move(onHeartbeat),
                         std::move(onServerError),  std::move(onHeartbeatFailed)};
    return connectSession(m_settings, std::move(request));
}

QCoro::Task<ASRResult> ASRStreamingPreviewClient::transcribeClip(QByteArray pcm, QString sessionID, UserAuthSession authSession,
                                                                 QString deviceID, std::optional<QByteArray> instructionPayload,
                                                                 std::optional<QString> onboardingType,
                                                                 std::chrono::milliseconds finalDeadline,
                                                                 async::CancellationToken token) const
{
    auto outcome = std::make_shared<ClipOutcome>();
    StartRequest request = clipRequest(outcome);
    request.sessionID = std::move(sessionID);
    request.authHeader = QStringLiteral("Bearer ") + authSession.accessToken;
    request.deviceID = std::move(deviceID);
    request.instructionPayload = std::move(instructionPayload);
    request.onboardingType = std::move(onboardingType);
    return recogniseClip(m_settings, std::move(request), std::move(pcm), finalDeadline, std::move(outcome), std::move(token));
}
