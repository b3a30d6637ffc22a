#pragma once

#include "core/RodaLogger.h"
#include "services/DeleteLater.h"
#include "services/NetworkSessionFactory.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QWebSocket;

namespace async::detail {
class ResumeLatch;
}

// The message channel of one live meeting session: a WebSocket on the "asrApiKey" service at
// "/agent-asr/meeting/stream?session_id=<id>", opened with the bearer token in the handshake's
// "Authorization" header. Both directions carry JSON text frames {"type", "data"}.
//
// The server's messages become events: "ready" {"chunk_enabled", "session_id"} once it accepts
// the session, "partial" {"text"}, "final" {"final_text", "transcript_text", "transcript_path",
// "audio_path", "duration"} (only the first one counts), "error" {"message"}; a connection that
// fails or closes before the final is a failure too.
//
// Sending never throws: without a connection a send is a silent no-op; a failed send whose error
// only says that the connection is already gone is dropped silently, any other one is logged,
// reported to the route selector (source "meeting.ws") and becomes one failure event. The client
// neither retries nor closes itself on a failed send.
//
// Used on the main thread; onEvent runs there, from inside the handling of a socket signal, and
// may delete the client.
class MeetingWebSocketClient : public QObject
{
    Q_OBJECT

public:
    struct ReadyInfo
    {
        bool chunkEnabled = false;
        // The server's own id of the session, when it named one.
        std::optional<QString> sessionId;
    };

    struct FinalPayload
    {
        QString finalText;
        std::optional<QString> transcriptText;
        std::optional<QString> transcriptPath;
        std::optional<QString> audioPath;
        std::optional<double> duration; // seconds
    };

    struct Event
    {
        enum class Kind {
            ready,
            partial,
            final,
            failure
        };
        Kind kind;
        ReadyInfo ready;
        QString text; // the partial text or the failure's description
        FinalPayload finalPayload;
    };

    // How long an opening may take, from the handshake to the server's "ready", unless set.
    static constexpr std::chrono::seconds defaultOpeningTimeout{15};
    static constexpr const char *streamPath = "/agent-asr/meeting/stream";

    explicit MeetingWebSocketClient(const NetworkSessionFactory &factory, QObject *parent = nullptr);
    ~MeetingWebSocketClient() override;

    // Opens the session's socket and waits for the server's "ready". Completes once connected
    // (isConnected() true, the ready event delivered) or failed (one failure event delivered, the
    // socket dropped), or without either when close() or the client's end interrupts it. Does
    // nothing while a socket is already open or opening.
    QCoro::Task<void> open(QString sessionID, QString accessToken);
    // For the openings that follow.
    void setOpeningTimeout(std::chrono::milliseconds timeout) { m_openingTimeout = timeout; }
    bool isConnected() const { return m_isConnected; }
    bool didReceiveFinal() const { return m_didReceiveFinal; }

    std::function<void(const Event &)> onEvent;

    QCoro::Task<void> sendAudioFrame(QByteArray audio);
    QCoro::Task<void> sendChunkUploaded(QString objectPath, int sequence, double duration);
    QCoro::Task<void> sendStop();
    QCoro::Task<void> sendFinalAck(QString sessionID);
    QCoro::Task<void> sendMessage(QString type, QJsonObject data);
    // Closes the socket with code 1000 and forgets it; nothing when there is none.
    void close();

    // The socket address on a service base URL (https becomes wss, http ws; host and port stay),
    // or nothing for a missing or unusable base.
    static std::optional<QUrl> streamURL(const std::optional<QString> &baseURL, const QString &sessionID);
    // Whether a send error only says that the connection is already gone: not connected any more
    // (OperationError), broken pipe (RemoteHostClosedError), connection lost or no network
    // (NetworkError), cannot connect (ConnectionRefusedError). Such errors are not reported.
    static bool isConnectionGone(QAbstractSocket::SocketError error);

protected:
    // A frame of `type` could not be written.
    void sendFailed(const QString &type, QAbstractSocket::SocketError error, const QString &description);
    virtual void reportRouteFailure(QAbstractSocket::SocketError error, const QString &description, const QString &source);

private:
    void writeMessage(const QString &type, const QJsonObject &data);
    void listen();
    void handleIncoming(const QString &text);
    void handleReady(const QJsonObject &data);
    void handleFinal(const QJsonObject &data);
    void connectionEnded();
    // Drops the socket and reports `description` as a failure event.
    void fail(const QString &description);
    void dropSocket();
    void settleOpening();
    void deliver(const Event &event);

    NetworkSessionFactory m_factory;
    RodaLogger m_logger;
    DeletedLater<QWebSocket> m_task;
    async::detail::ResumeLatch *m_opening = nullptr;
    std::chrono::milliseconds m_openingTimeout = defaultOpeningTimeout;
    bool m_isConnected = false;
    bool m_didReceiveFinal = false;
};
