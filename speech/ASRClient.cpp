#include "speech/ASRClient.h"

#include "speech/ASRClipStreamTranscribing.h"
#include "speech/ASRErrorMapping.h"
#include "speech/ASRSignInState.h"
#include "speech/ASRStreamingHandshakeError.h"
#include "speech/OfflineRecordingStore.h"

#include "orv/OrvNetworkError.h"
#include "orv/OrvURLError.h"

#include "core/SettingsStore.h"
#include "core/VozoZovurido.h"

#include "async/Error.h"

#include <QAbstractSocket>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QUuid>

struct ASRClient::Request
{
    RecordedClip clip;
    QString sessionID;
    bool requestPolish = false;
    std::optional<ASRInstructionAction> instructionAction;
    std::optional<QString> onboardingType;
};

namespace {

// The URL error code "resource unavailable", which the transport's own codes do not name.
constexpr int resourceUnavailableCode = -1008;

std::optional<QByteArray> instructionJson(const std::optional<ASRInstructionAction> &action)
{
    if (!action)
        return std::nullopt;
    return QJsonDocument(action->toJson()).toJson(QJsonDocument::Compact);
}

bool retriesKind(ASRError::Kind kind)
{
    switch (kind) {
    case ASRError::Kind::Backend:
    case ASRError::Kind::Transport:
    case ASRError::Kind::InvalidResponse:
        return true;
    case ASRError::Kind::NotAuthenticated:
    case ASRError::Kind::PrivacyModeEnabled:
    case ASRError::Kind::Unauthorized:
    case ASRError::Kind::PermissionDenied:
        return false;
    }
    return false;
}

// The URL error code that a socket's error stands for; Unknown for those that are not about
// reaching the service.
int urlErrorCode(QAbstractSocket::SocketError error)
{
    using Code = OrvURLError::Code;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionRefusedError:
        return int(Code::CannotConnectToHost);
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::ProxyConnectionClosedError:
        return int(Code::NetworkConnectionLost);
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::ProxyNotFoundError:
        return int(Code::CannotFindHost);
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return int(Code::TimedOut);
    case QAbstractSocket::NetworkError:
        return int(Code::NotConnectedToInternet);
    default:
        return int(Code::Unknown);
    }
}

// The URL error code of a platform error: a URL error's own, or the one a socket's error (the
// streaming socket's failures carry the domain "QAbstractSocket") stands for.
std::optional<int> urlErrorCode(const async::Error &error)
{
    if (error.domain() == QLatin1String("OrvURLError"))
        return error.code();
    if (error.domain() == QLatin1String("QAbstractSocket"))
        return urlErrorCode(QAbstractSocket::SocketError(error.code()));
    return std::nullopt;
}

} // namespace

ASRClient::ASRClient(SettingsStore &settingsStore, std::shared_ptr<ASRSignInState> authManager, RodaLogger logger,
                     QString deviceID, std::shared_ptr<OfflineRecordingStore> offlineStore,
                     std::shared_ptr<ASRClipStreamTranscribing> streamTranscriber)
    : m_context(
        std::make_shared<const Context>(Context{&settingsStore, std::move(authManager), std::move(logger), std::move(deviceID),
                                                std::move(offlineStore), std::move(streamTranscriber)}))
{
}

QCoro::Task<ASRResult> ASRClient::transcribe(RecordedClip clip, QString, std::optional<QString> sessionID, bool requestPolish,
                                             std::optional<ASRInstructionAction> instructionAction, bool,
                                             std::optional<QString> onboardingType, async::CancellationToken token) const
{
    Request request{std::move(clip), effectiveSessionID(sessionID), requestPolish, std::move(instructionAction),
                    std::move(onboardingType)};
    return runTranscribe(m_context, std::move(request), std::move(token));
}

QCoro::Task<ASRResult> ASRClient::transcribeViaWebSocket(RecordedClip clip, QString sessionID,
                                                         std::optional<ASRInstructionAction> instructionAction,
                                                         std::optional<QString> onboardingType,
                                                         async::CancellationToken token) const
{
    return runWebSocket(m_context, std::move(clip), std::move(sessionID), std::move(instructionAction), std::move(onboardingType),
                        std::nullopt, std::move(token));
}

QCoro::Task<ASRResult> ASRClient::transcribeViaBatch(RecordedClip clip, QString sessionID,
                                                     std::optional<ASRInstructionAction> instructionAction,
                                                     std::optional<UserAuthSession> session, async::CancellationToken token) const
{
    return runBatch(m_context, std::move(clip), std::move(sessionID), std::move(instructionAction), std::move(session),
                    std::move(token));
}

QCoro::Task<UserAuthSession> ASRClient::authorizedSession() const
{
    return authorize(m_context);
}

QCoro::Task<ASRResult> ASRClient::runTranscribe(SharedContext context, Request request, async::CancellationToken token)
{
    const SettingsStore *store = context->settingsStore.data();
    if (store && store->settings().privacyModeEnabled)
        throw ASRError::privacyModeEnabled();
    const UserAuthSession session = co_await authorize(context);
    context->logger.info(QStringLiteral("ASR transcribe session=") + request.sessionID + QStringLiteral(" wavBytes=")
                         + QString::number(request.clip.wavData.size()) + QStringLiteral(" duration=")
                         + QString::number(request.clip.duration, 'f', 2));

    std::exception_ptr streamError;
    try {
        co_return co_await runWebSocket(context, request.clip, request.sessionID, request.instructionAction,
                                        request.onboardingType, session, token);
    } catch (...) {
        streamError = std::current_exception();
    }
    throwIfUserCancelled(streamError, token);
    if (shouldRetryViaBatch(streamError))
        co_return co_await retryViaBatch(context, std::move(request), session, streamError, token);

    const ASRError mapped = ASRErrorMapping::mapError(streamError, ASRFailureSource::Websocket, context->logger);
    context->logger.error(QStringLiteral("WS ASR failed (") + mapped.errorDescription()
                          + QStringLiteral(")，保存离线等待手动重试"));
    saveOfflineCopy(*context, request, session);
    throw mapped;
}

QCoro::Task<ASRResult> ASRClient::retryViaBatch(SharedContext context, Request request, UserAuthSession session,
                                                std::exception_ptr streamError, async::CancellationToken token)
{
    std::exception_ptr batchError;
    try {
        ASRResult result = co_await runBatch(context, request.clip, request.sessionID, request.instructionAction, session, token);
        context->logger.info(QStringLiteral("WS ASR failed; batch retry succeeded"));
        co_return result;
    } catch (...) {
        batchError = std::current_exception();
    }
    throwIfUserCancelled(batchError, token);
    const ASRError mapped = ASRErrorMapping::mapError(batchError, ASRFailureSource::Http, context->logger);
    const ASRError streamMapped = ASRErrorMapping::mapError(streamError, ASRFailureSource::Websocket, context->logger);
    context->logger.error(QStringLiteral("WS ASR failed; batch retry failed (") + mapped.errorDescription()
                          + QStringLiteral(")"));
    context->logger.error(QStringLiteral("WS ASR failed (") + streamMapped.errorDescription()
                          + QStringLiteral(")，保存离线等待手动重试"));
    saveOfflineCopy(*context, request, session);
    throw mapped;
}

QCoro::Task<ASRResult> ASRClient::runWebSocket(SharedContext context, RecordedClip clip, QString sessionID,
                                               std::optional<ASRInstructionAction> instructionAction,
                                               std::optional<QString> onboardingType, std::optional<UserAuthSession> session,
                                               async::CancellationToken token)
{
    if (!session)
        session = co_await authorize(context);
    std::optional<QByteArray> payload = instructionJson(instructionAction);
    const std::shared_ptr<ASRClipStreamTranscribing> stream = context->streamTranscriber;
    ASRResult result = co_await stream->transcribeClip(std::move(clip.pcmData), sessionID, std::move(*session), context->deviceID,
                                                       std::move(payload), std::move(onboardingType), std::move(token));
    context->logger.info(QStringLiteral("WS ASR succeeded session=") + sessionID + QStringLiteral(" chars=")
                         + QString::number(result.transcript.size()));
    co_return result;
}

QCoro::Task<UserAuthSession> ASRClient::authorize(SharedContext context)
{
    const std::shared_ptr<ASRSignInState> authManager = context->authManager;
    co_await authManager->refreshSessionIfNeeded(false);
    const std::optional<UserAuthSession> session = authManager->currentSession();
    if (!session)
        throw ASRError::notAuthenticated();
    context->logger.info(QStringLiteral("authorizedSession acquired token for ASR request: fingerprint=")
                         + fingerprint(session->accessToken));
    co_return *session;
}

void ASRClient::saveOfflineCopy(const Context &context, const Request &request, const UserAuthSession &owner)
{
    OfflineTranscriptionItem details;
    details.sessionID = request.sessionID;
    details.duration = request.clip.duration;
    details.sampleRate = request.clip.sampleRate;
    details.channelCount = request.clip.channelCount;
    details.canRequestInlinePolish = request.requestPolish;
    details.userID = owner.userID;
    const std::optional<OfflineTranscriptionItem> item = context.offlineStore->add(request.clip.wavData, details,
                                                                                   request.instructionAction);
    if (!item) {
        context.logger.error(QStringLiteral("Offline copy not written session=") + request.sessionID);
        return;
    }
    context.logger.info(QStringLiteral("Offline copy saved id=") + OfflineTranscriptionItem::idText(item->id)
                        + QStringLiteral(" session=") + request.sessionID + QStringLiteral(" wavBytes=")
                        + QString::number(request.clip.wavData.size()));
}

bool ASRClient::shouldRetryViaBatch(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ASRError &asrError) {
        return retriesKind(asrError.kind());
    } catch (const OrvNetworkError &networkError) {
        if (networkError.kind() == OrvNetworkError::Kind::Timeout)
            return true;
        return networkError.underlyingError() && shouldRetryViaBatch(networkError.underlyingError());
    } catch (const async::TimeoutError &) {
        return true;
    } catch (const ASRStreamingHandshakeError &handshakeError) {
        // The service answered the upgrade: refused credentials fail over HTTP too, another
        // status may not.
        return !ASRErrorMapping::refusesCredentials(handshakeError.httpStatus());
    } catch (const async::Error &platformError) {
        const std::optional<int> code = urlErrorCode(platformError);
        return code && isTransientNetworkError(*code);
    } catch (...) {
        return false;
    }
}

bool ASRClient::isTransientNetworkError(int urlErrorCode)
{
    using Code = OrvURLError::Code;
    switch (urlErrorCode) {
    case int(Code::TimedOut):
    case int(Code::NetworkConnectionLost):
    case int(Code::CannotConnectToHost):
    case int(Code::DNSLookupFailed):
    case int(Code::NotConnectedToInternet):
    case int(Code::CannotFindHost):
    case resourceUnavailableCode:
        return true;
    default:
        return false;
    }
}

QString ASRClient::effectiveSessionID(const std::optional<QString> &sessionID)
{
    const QString trimmed = sessionID.value_or(QString()).trimmed();
    if (!trimmed.isEmpty())
        return trimmed.toLower();
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString ASRClient::fingerprint(const QString &secret)
{
    return QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
}

void ASRClient::throwIfUserCancelled(const std::exception_ptr &error, const async::CancellationToken &token)
{
    if (token.reason() == async::CancellationReason::Cancelled)
        throw async::CancelledError();
    if (token.reason() == async::CancellationReason::TimedOut)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const async::CancelledError &) {
        throw;
    } catch (const OrvNetworkError &networkError) {
        if (networkError.isCancellation())
            throw async::CancelledError();
    } catch (...) {
    }
}
