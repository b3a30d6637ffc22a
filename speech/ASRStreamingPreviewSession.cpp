#include "speech/ASRStreamingPreviewSession.h"

#include "async/Error.h"
#include "async/Timeout.h"
#include "async/WebSocketOpen.h"
#include "core/ClientHeaders.h"
#include "orv/OrvDomainManager.h"
#include "services/AppDomainKey.h"
#include "services/NetworkSelector.h"
#include "speech/ASRStreamingHandshakeError.h"
#include "speech/ASRStreamingMessages.h"
#include "speech/ASRStreamingTransportError.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QWebSocket>

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

async::Error sessionError(int code, const char *description)
{
    return async::Error(QString::fromLatin1(ASRStreamingPreviewSession::errorDomain), code, QString::fromLatin1(description));
}

} // namespace

ASRStreamingPreviewSession::ASRStreamingPreviewSession(NetworkSessionFactory urlSession, RodaLogger logger,
                                                       PartialHandler onPartial, FinalHandler onFinal,
                                                       HeartbeatHandler onHeartbeat, ServerErrorHandler onServerError,
                                                       HeartbeatFailedHandler onHeartbeatFailed,
                                                       std::chrono::milliseconds heartbeatInterval)
    : m_urlSession(std::move(urlSession))
    , m_logger(std::move(logger))
    , m_onPartial(std::move(onPartial))
    , m_onFinal(std::move(onFinal))
    , m_onHeartbeat(std::move(onHeartbeat))
    , m_onServerError(std::move(onServerError))
    , m_onHeartbeatFailed(std::move(onHeartbeatFailed))
{
    m_heartbeatTimer.setSingleShot(true);
    m_heartbeatTimer.setInterval(heartbeatInterval);
    connect(&m_heartbeatTimer, &QTimer::timeout, this, &ASRStreamingPreviewSession::maintainHeartbeat);
}

ASRStreamingPreviewSession::~ASRStreamingPreviewSession()
{
    sendPendingFinalAcks();
    closeSocket();
}

std::optional<QUrl> ASRStreamingPreviewSession::makeStreamingURL()
{
    return ASRStreamingMessages::streamingURL(OrvDomainManager::shared().getDomain(AppDomainKey::asrApiKey));
}

QCoro::Task<void> ASRStreamingPreviewSession::start(QString sessionID, QString authHeader, QString deviceID, int sampleRate,
                                                    std::optional<QByteArray> instructionPayload,
                                                    std::optional<QString> onboardingType)
{
    if (m_task)
        co_return;
    const auto url = makeStreamingURL();
    if (!url)
        throw sessionError(-1, "Invalid streaming URL");
    m_hasReceivedFinal = false;
    QPointer<ASRStreamingPreviewSession> self(this);
    co_await openSocket(*url, std::move(authHeader));
    if (!self)
        throw async::CancelledError();
    if (!m_task)
        throw sessionError(-2, "WebSocket not connected");

    m_sessionID = sessionID;
    m_configSequence = 0;
    m_uploadedContext = {};
    m_pendingContext = {};
    m_isActive = true;
    m_onHeartbeat(QDateTime::currentDateTimeUtc());
    if (!self)
        throw async::CancelledError();
    sendOpeningMessages(sampleRate, deviceID, instructionPayload, onboardingType);
    listen();
    m_heartbeatTimer.start();
}

QCoro::Task<void> ASRStreamingPreviewSession::openSocket(QUrl url, QString authHeader)
{
    m_task = deletedLater(m_urlSession.createWebSocket(url));
    QPointer<QWebSocket> socket(m_task.get());
    QNetworkRequest request(url);
    applyClientHeaders(request);
    request.setRawHeader(QByteArrayLiteral("Authorization"), authHeader.toUtf8());
    const async::CancellationToken noParent;
    bool opened = false;
    try {
        opened = co_await async::withTimeout(handshakeTimeout, noParent, &async::openWebSocket, socket.get(), request);
    } catch (const async::TimeoutError &) {
        throw ASRStreamingTransportError(QAbstractSocket::SocketTimeoutError, QStringLiteral("WebSocket handshake timed out"));
    }
    if (opened)
        co_return;
    if (!socket)
        throw sessionError(-2, "WebSocket not connected");
    if (const std::optional<int> status = ASRStreamingHandshakeError::refusedStatus(*socket))
        throw ASRStreamingHandshakeError(*status, socket->errorString());
    throw ASRStreamingTransportError(socket->error(), socket->errorString());
}

void ASRStreamingPreviewSession::sendOpeningMessages(int sampleRate, const QString &deviceID,
                                                     const std::optional<QByteArray> &instructionPayload,
                                                     const std::optional<QString> &onboardingType)
{
    m_configSequence = 1;
    const QJsonObject config = ASRStreamingMessages::openingConfig(sampleRate, deviceID, m_sessionID, onboardingType,
                                                                   ASRStreamingMessages::nowMilliseconds());
    m_logger.info(QStringLiteral("上下文信息---- Streaming initial config session=%1 seq=%2 keys=-")
                      .arg(m_sessionID)
                      .arg(m_configSequence));
    sendJSON(ASRStreamingMessages::configType, config);
    if (!instructionPayload || instructionPayload->isEmpty())
        return;
    // An instruction that cannot be read or sent fails the start: a dictation must not run
    // without the persona or command that the user chose.
    try {
        sendJSON(ASRStreamingMessages::instructionType, ASRStreamingMessages::instruction(*instructionPayload));
    } catch (const async::Error &error) {
        m_logger.error(QStringLiteral("Streaming instruction send failed: ") + error.localizedDescription());
        throw;
    }
}

void ASRStreamingPreviewSession::sendChunk(const QByteArray &chunk)
{
    if (!m_isActive || !m_task)
        return;
    try {
        sendJSON(ASRStreamingMessages::audioFrameType, ASRStreamingMessages::audioFrame(chunk));
    } catch (const async::Error &error) {
        if (m_isActive) {
            m_logger.error(QStringLiteral("Streaming chunk send failed: ") + error.localizedDescription());
            reportToRouteSelector(error);
        }
        cancel(QStringLiteral("send_chunk_failed"));
    }
}

void ASRStreamingPreviewSession::finish(bool sendEnd, const QString &reason)
{
    if (!m_isActive) {
        cancel(QStringLiteral("finish_inactive_") + reason);
        return;
    }
    if (!sendEnd) {
        cancel(QStringLiteral("finish_without_end_") + reason);
        return;
    }
    try {
        sendJSON(ASRStreamingMessages::endType, QJsonObject());
        // Out now, not when the event loop next runs: what follows the stop keeps the main thread
        // for a while, and the final the service answers with waits for the "end".
        m_task->flush();
        m_logger.debug(QStringLiteral("Streaming end sent session=%1 reason=%2").arg(m_sessionID, reason));
    } catch (const async::Error &error) {
        if (m_isActive)
            m_logger.error(QStringLiteral("Streaming end send failed: ") + error.localizedDescription());
        cancel(QStringLiteral("send_end_failed_") + reason);
        cancel(QStringLiteral("finish_without_end_") + reason);
    }
}

void ASRStreamingPreviewSession::updateContext(const ASRStreamingContextPayload &update)
{
    if (!m_isActive)
        return;
    m_pendingContext = m_pendingContext.merging(update);
    drainPendingConfigUpdates();
}

void ASRStreamingPreviewSession::drainPendingConfigUpdates()
{
    while (m_isActive) {
        const ASRStreamingContextPayload delta = m_pendingContext.delta(m_uploadedContext);
        if (delta.isEmpty()) {
            m_logger.debug(QStringLiteral("上下文信息---- Streaming config update skipped session=%1 reason=empty_delta "
                                          "uploaded=%2 latest=%3")
                               .arg(m_sessionID, m_uploadedContext.logSummary(), m_pendingContext.logSummary()));
            return;
        }
        const qint64 sequence = m_configSequence + 1;
        try {
            sendJSON(ASRStreamingMessages::configType,
                     ASRStreamingMessages::contextConfig(sequence, ASRStreamingMessages::nowMilliseconds(), delta));
        } catch (const async::Error &error) {
            // The fields stay pending and the sequence where it was: the next update sends them
            // again under the same number.
            m_logger.error(QStringLiteral("上下文信息---- Streaming config update failed session=%1 seq=%2 error=%3")
                               .arg(m_sessionID)
                               .arg(sequence)
                               .arg(error.localizedDescription()));
            return;
        }
        m_configSequence = sequence;
        m_uploadedContext = m_uploadedContext.merging(delta);
    }
}

void ASRStreamingPreviewSession::cancel(const QString &reason)
{
    m_logger.debug(QStringLiteral("WS 取消---- Streaming session cancel session=%1 hasFinal=%2 lastConfigSeq=%3 reason=%4")
                       .arg(m_sessionID, flag(m_hasReceivedFinal))
                       .arg(m_configSequence)
                       .arg(reason));
    // A final's acknowledgement is owed even when its owner closes the session from the callback
    // that delivered (or reported) it: it goes out before the socket closes.
    sendPendingFinalAcks();
    m_isActive = false;
    m_heartbeatTimer.stop();
    m_awaitingPong = false;
    closeSocket();
    m_hasReceivedFinal = false;
    m_sessionID.clear();
    m_configSequence = 0;
    m_uploadedContext = {};
    m_pendingContext = {};
}

void ASRStreamingPreviewSession::closeSocket()
{
    if (!m_task)
        return;
    m_task->disconnect(this);
    m_task->close(QWebSocketProtocol::CloseCodeNormal);
    // Hands the close frame to the system before the socket goes, so that it is not lost with it.
    m_task->flush();
    m_task.reset();
}

void ASRStreamingPreviewSession::listen()
{
    QWebSocket *socket = m_task.get();
    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        if (m_isActive)
            handleIncoming(text);
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &bytes) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(bytes);
        if (m_isActive && !decoder.hasError())
            handleIncoming(text);
    });
    connect(socket, &QWebSocket::pong, this, &ASRStreamingPreviewSession::pongReceived);
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        // A clean close by the server is not a route failure.
        if (socket->closeCode() == QWebSocketProtocol::CloseCodeNormal)
            receiveFailed(QAbstractSocket::UnknownSocketError, QStringLiteral("closed by the server"));
        else
            receiveFailed(socket->error(), socket->errorString());
    });
}

void ASRStreamingPreviewSession::receiveFailed(QAbstractSocket::SocketError error, const QString &description)
{
    if (!m_isActive)
        return;
    m_logger.error(QStringLiteral("Streaming receive failed: ") + description);
    reportToRouteSelector(ASRStreamingTransportError(error, description));
    QPointer<ASRStreamingPreviewSession> self(this);
    if (!m_hasReceivedFinal)
        m_onHeartbeatFailed();
    if (!self || !m_isActive || m_hasReceivedFinal)
        return;
    m_isActive = false;
    cancel(QStringLiteral("receive_failed"));
}

void ASRStreamingPreviewSession::maintainHeartbeat()
{
    if (!m_isActive || m_hasReceivedFinal)
        return;
    sendPing();
}

void ASRStreamingPreviewSession::sendPing()
{
    if (!m_task) {
        heartbeatFailed(sessionError(-3, "WebSocket not connected").localizedDescription(), std::nullopt);
        return;
    }
    if (m_task->state() != QAbstractSocket::ConnectedState) {
        heartbeatFailed(m_task->errorString(), m_task->error());
        return;
    }
    m_awaitingPong = true;
    m_task->ping();
}

void ASRStreamingPreviewSession::pongReceived()
{
    // A pong answers one ping only; a late or repeated one changes nothing.
    if (!m_awaitingPong)
        return;
    m_awaitingPong = false;
    QPointer<ASRStreamingPreviewSession> self(this);
    m_onHeartbeat(QDateTime::currentDateTimeUtc());
    if (self && m_isActive && !m_hasReceivedFinal)
        m_heartbeatTimer.start();
}

void ASRStreamingPreviewSession::heartbeatFailed(const QString &description, std::optional<QAbstractSocket::SocketError> error)
{
    QPointer<ASRStreamingPreviewSession> self(this);
    if (m_isActive) {
        m_logger.error(QStringLiteral("Streaming heartbeat failed: ") + description);
        if (error)
            reportToRouteSelector(ASRStreamingTransportError(*error, description));
        m_onHeartbeatFailed();
    }
    if (!self)
        return;
    m_isActive = false;
    cancel(QStringLiteral("heartbeat_send_failed"));
}

void ASRStreamingPreviewSession::sendFinalAck()
{
    if (m_sessionID.isEmpty())
        return;
    m_logger.debug(QStringLiteral("上下文信息---- Streaming final_ack sending session=") + m_sessionID);
    try {
        sendJSON(ASRStreamingMessages::finalAckType,
                 ASRStreamingMessages::finalAck(m_sessionID, ASRStreamingMessages::nowMilliseconds()));
        m_logger.debug(QStringLiteral("上下文信息---- Streaming final_ack sent session=") + m_sessionID);
    } catch (const async::Error &error) {
        m_logger.error(QStringLiteral("上下文信息---- Streaming final_ack failed session=%1 error=%2")
                           .arg(m_sessionID, error.localizedDescription()));
    }
}

void ASRStreamingPreviewSession::scheduleFinalAck()
{
    ++m_pendingFinalAcks;
    QTimer::singleShot(0, this, &ASRStreamingPreviewSession::sendPendingFinalAcks);
}

void ASRStreamingPreviewSession::sendPendingFinalAcks()
{
    for (; m_pendingFinalAcks > 0; --m_pendingFinalAcks)
        sendFinalAck();
}

void ASRStreamingPreviewSession::sendJSON(const QString &type, const QJsonValue &data)
{
    if (!m_task || m_task->state() != QAbstractSocket::ConnectedState)
        throw sessionError(-2, "WebSocket not connected");
    const QString text = ASRStreamingMessages::frame(type, data);
    if (m_task->sendTextMessage(text) < text.toUtf8().size())
        throw ASRStreamingTransportError(m_task->error(), m_task->errorString());
}

void ASRStreamingPreviewSession::reportToRouteSelector(const async::Error &error)
{
    if (const auto *transport = dynamic_cast<const ASRStreamingTransportError *>(&error))
        NetworkSelector::shared().reportNetworkFailure(transport->socketError(), transport->localizedDescription(),
                                                       QStringLiteral("asr.ws"));
}

#include "moc_ASRStreamingPreviewSession.cpp"
