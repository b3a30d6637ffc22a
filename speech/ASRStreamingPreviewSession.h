#pragma once

#include "core/RodaLogger.h"
#include "services/DeleteLater.h"
#include "services/NetworkSessionFactory.h"
#include "speech/ASRStreamingContextPayload.h"
#include "speech/ASRStreamingFinalMessage.h"
#include "speech/ASRStreamingServerError.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QWebSocket;

namespace async {
class Error;
}

// One streaming recognition over the recogniser's WebSocket: opens the socket, sends the opening
// "config" and the instruction, forwards audio chunks and each piece of context once, keeps the
// connection alive with pings, hands partial and final results to its owner, acknowledges every
// final, and tears everything down on request or failure. One session serves one dictation; it is
// never restarted after a cancel.
//
// Lives on the main thread; the owner's callbacks run there too, from inside the handling of a
// message. Sends are written to the socket at once, in the order of the calls, and nothing is
// written before the socket is open: the socket's write buffer is the session's one outgoing
// queue. A callback may release the session; the session touches nothing of itself afterwards.
class ASRStreamingPreviewSession : public QObject
{
    Q_OBJECT

public:
    using PartialHandler = std::function<void(const QString &text)>;
    using FinalHandler = std::function<void(const ASRStreamingFinalMessage &message)>;
    using HeartbeatHandler = std::function<void(const QDateTime &at)>;
    using ServerErrorHandler = std::function<void(const ASRStreamingServerError &error)>;
    using HeartbeatFailedHandler = std::function<void()>;

    static constexpr std::chrono::milliseconds defaultHeartbeatInterval{8000};
    static constexpr std::chrono::seconds handshakeTimeout{60};
    // The domain of the errors the session raises itself: -1 "Invalid streaming URL", -2 "WebSocket
    // not connected" (a message without an open socket), -3 the same for a ping.
    static constexpr const char *errorDomain = "ASRStreamingPreviewSession";

    // `urlSession` makes the socket on the route of the moment. `onHeartbeat` is called at the
    // start and at every pong; `onHeartbeatFailed` when the connection is found dead before a
    // final; the others from the handling of incoming messages.
    ASRStreamingPreviewSession(NetworkSessionFactory urlSession, RodaLogger logger, PartialHandler onPartial,
                               FinalHandler onFinal, HeartbeatHandler onHeartbeat, ServerErrorHandler onServerError,
                               HeartbeatFailedHandler onHeartbeatFailed,
                               std::chrono::milliseconds heartbeatInterval = defaultHeartbeatInterval);
    ~ASRStreamingPreviewSession() override;

    // Opens the socket (with the client headers and `authHeader` as "Authorization"), then sends
    // the opening "config" and, when given, the instruction. Throws when there is no endpoint, the
    // socket does not open (ASRStreamingHandshakeError when the service answered the upgrade with
    // an HTTP status), or either message cannot be sent; the socket then stays as it is and the
    // caller cancels the session. A second start is a no-op.
    QCoro::Task<void> start(QString sessionID, QString authHeader, QString deviceID, int sampleRate,
                            std::optional<QByteArray> instructionPayload, std::optional<QString> onboardingType);
    // One chunk of PCM as an "audio_frame"; dropped when the session is not active. A failed
    // send cancels the session.
    void sendChunk(const QByteArray &chunk);
    // With `sendEnd` on an active session: sends "end" and keeps waiting for the final.
    // Otherwise, or when "end" cannot be sent: cancels.
    void finish(bool sendEnd, const QString &reason);
    // Merges the update into what is pending and sends the fields the server has not received.
    // Ignored when the session is not active.
    void updateContext(const ASRStreamingContextPayload &update);
    // Closes the socket (1000, no reason), stops the heartbeat and returns to idle. Safe to repeat.
    void cancel(const QString &reason);
    // One received message.
    void handleIncoming(const QString &text);

    // The socket endpoint on the current "asrApiKey" base, or nothing.
    static std::optional<QUrl> makeStreamingURL();
    // Hands a network-level failure of the socket to the route selector (source "asr.ws"); other
    // errors say nothing about the route and are not reported.
    static void reportToRouteSelector(const async::Error &error);

    bool isActive() const { return m_isActive; }
    bool hasReceivedFinal() const { return m_hasReceivedFinal; }
    const QString &sessionID() const { return m_sessionID; }
    qint64 configSequence() const { return m_configSequence; }

private:
    QCoro::Task<void> openSocket(QUrl url, QString authHeader);
    void sendOpeningMessages(int sampleRate, const QString &deviceID, const std::optional<QByteArray> &instructionPayload,
                             const std::optional<QString> &onboardingType);
    void drainPendingConfigUpdates();
    void listen();
    void receiveFailed(QAbstractSocket::SocketError error, const QString &description);
    void maintainHeartbeat();
    void sendPing();
    void pongReceived();
    void heartbeatFailed(const QString &description, std::optional<QAbstractSocket::SocketError> error);
    void sendFinalAck();
    void sendPendingFinalAcks();
    // Throws -2 without an open socket, or the socket's error when the frame is not written.
    void sendJSON(const QString &type, const QJsonValue &data);
    void closeSocket();

    void handleError(const QJsonObject &message, const QJsonObject &payload, const QString &text);
    void handleFinal(const QJsonObject &payload, const QString &text);
    bool reportFinalError(const QJsonObject &payload, const QString &sessionID);
    void deliverFinal(const QJsonObject &payload, const QString &sessionID, const QString &transcript);
    void scheduleFinalAck();

    NetworkSessionFactory m_urlSession;
    RodaLogger m_logger;
    PartialHandler m_onPartial;
    FinalHandler m_onFinal;
    HeartbeatHandler m_onHeartbeat;
    ServerErrorHandler m_onServerError;
    HeartbeatFailedHandler m_onHeartbeatFailed;
    DeletedLater<QWebSocket> m_task;
    QTimer m_heartbeatTimer;
    bool m_awaitingPong = false;
    bool m_isActive = false;
    bool m_hasReceivedFinal = false;
    // Finals received whose acknowledgement has not gone out yet.
    int m_pendingFinalAcks = 0;
    QString m_sessionID;
    qint64 m_configSequence = 0;
    ASRStreamingContextPayload m_uploadedContext;
    ASRStreamingContextPayload m_pendingContext;
};
