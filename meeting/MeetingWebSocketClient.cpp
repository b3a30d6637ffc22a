#include "meeting/MeetingWebSocketClient.h"

#include "async/detail/ResumeLatch.h"
#include "core/ClientHeaders.h"
#include "orv/OrvDomainManager.h"
#include "services/AppDomainKey.h"
#include "services/JsonMembers.h"
#include "services/NetworkSelector.h"
#include "services/WebSocketScheme.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

namespace {

using JsonMembers::lenientNumber;
using JsonMembers::lenientText;

QString socketFailureDescription(const QWebSocket &socket)
{
    return socket.closeReason().isEmpty() ? socket.errorString() : socket.closeReason();
}

} // namespace

MeetingWebSocketClient::MeetingWebSocketClient(const NetworkSessionFactory &factory, QObject *parent)
    : QObject(parent)
    , m_factory(factory)
    , m_logger(QStringLiteral("meeting.ws"))
{
}

MeetingWebSocketClient::~MeetingWebSocketClient()
{
    // Also ends a running open().
    close();
}

std::optional<QUrl> MeetingWebSocketClient::streamURL(const std::optional<QString> &baseURL, const QString &sessionID)
{
    std::optional<QUrl> url = webSocketEndpoint(baseURL, QString::fromLatin1(streamPath));
    if (!url)
        return std::nullopt;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("session_id"), sessionID);
    url->setQuery(query);
    return url;
}

bool MeetingWebSocketClient::isConnectionGone(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::OperationError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::ConnectionRefusedError:
        return true;
    default:
        return false;
    }
}

QCoro::Task<void> MeetingWebSocketClient::open(QString sessionID, QString accessToken)
{
    if (m_task)
        co_return;
    const std::optional<QUrl> url = streamURL(OrvDomainManager::shared().getDomain(AppDomainKey::asrApiKey), sessionID);
    if (!url) {
        m_logger.error(QStringLiteral("Meeting WS open failed: no service address"));
        deliver(Event{Event::Kind::failure, {}, QStringLiteral("Invalid meeting socket URL"), {}});
        co_return;
    }
    m_isConnected = false;
    m_didReceiveFinal = false;
    m_task = deletedLater(m_factory.createWebSocket(*url));
    listen();
    QNetworkRequest request(*url);
    applyClientHeaders(request);
    request.setRawHeader(QByteArrayLiteral("Authorization"), (QStringLiteral("Bearer ") + accessToken).toUtf8());

    async::detail::ResumeLatch settled;
    m_opening = &settled;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [this, opening = &settled] {
        // The opening may have settled with its resumption still queued.
        if (m_opening != opening)
            return;
        const QString description = QStringLiteral("Meeting socket opening timed out");
        m_logger.error(QStringLiteral("Meeting WS open failed: ") + description);
        reportRouteFailure(QAbstractSocket::SocketTimeoutError, description, QStringLiteral("meeting.ws"));
        fail(description);
    });
    deadline.start(m_openingTimeout);
    m_logger.info(QStringLiteral("Meeting WS opening session=") + sessionID);
    m_task->open(request);
    // Settled by "ready", a failure, close() or the destructor; `this` is not touched afterwards.
    co_await settled.wait();
}

void MeetingWebSocketClient::listen()
{
    QWebSocket *socket = m_task.get();
    connect(socket, &QWebSocket::textMessageReceived, this, &MeetingWebSocketClient::handleIncoming);
    connect(socket, &QWebSocket::disconnected, this, &MeetingWebSocketClient::connectionEnded);
    // A socket that never opened reports its error without a disconnection.
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
        if (m_task && m_task->state() == QAbstractSocket::UnconnectedState)
            connectionEnded();
    });
}

void MeetingWebSocketClient::connectionEnded()
{
    if (!m_task)
        return;
    if (m_didReceiveFinal) {
        dropSocket();
        return;
    }
    const QString description = socketFailureDescription(*m_task);
    m_logger.error(QStringLiteral("Meeting WS connection failed: ") + description);
    // A close that the server chose leaves no socket error, which the selector ignores.
    reportRouteFailure(m_task->error(), description, QStringLiteral("meeting.ws"));
    fail(description);
}

void MeetingWebSocketClient::handleIncoming(const QString &text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QString type = document.object().value(QStringLiteral("type")).toString();
    const QJsonObject data = document.object().value(QStringLiteral("data")).toObject();
    m_logger.debug(QStringLiteral("Meeting WS received type=") + type);
    if (type == QLatin1String("ready")) {
        handleReady(data);
    } else if (type == QLatin1String("partial")) {
        if (const auto partial = lenientText(data, QStringLiteral("text")))
            deliver(Event{Event::Kind::partial, {}, *partial, {}});
    } else if (type == QLatin1String("final")) {
        handleFinal(data);
    } else if (type == QLatin1String("error")) {
        const QString message = lenientText(data, QStringLiteral("message")).value_or(QStringLiteral("meeting server error"));
        m_logger.error(QStringLiteral("Meeting WS server error: ") + message);
        // An error instead of "ready" refuses the session.
        if (!m_isConnected)
            fail(message);
        else
            deliver(Event{Event::Kind::failure, {}, message, {}});
    }
}

void MeetingWebSocketClient::handleReady(const QJsonObject &data)
{
    if (m_isConnected)
        return;
    m_isConnected = true;
    const ReadyInfo ready{data.value(QStringLiteral("chunk_enabled")).toBool(false),
                          lenientText(data, QStringLiteral("session_id"))};
    settleOpening();
    deliver(Event{Event::Kind::ready, ready, {}, {}});
}

void MeetingWebSocketClient::handleFinal(const QJsonObject &data)
{
    // A repeated final must not finish the session a second time.
    if (m_didReceiveFinal)
        return;
    m_didReceiveFinal = true;
    FinalPayload payload{lenientText(data, QStringLiteral("final_text")).value_or(QString()),
                         lenientText(data, QStringLiteral("transcript_text")),
                         lenientText(data, QStringLiteral("transcript_path")), lenientText(data, QStringLiteral("audio_path")),
                         lenientNumber(data, QStringLiteral("duration"))};
    deliver(Event{Event::Kind::final, {}, {}, std::move(payload)});
}

void MeetingWebSocketClient::fail(const QString &description)
{
    dropSocket();
    deliver(Event{Event::Kind::failure, {}, description, {}});
}

void MeetingWebSocketClient::dropSocket()
{
    m_isConnected = false;
    settleOpening();
    if (!m_task)
        return;
    m_task->disconnect(this);
    m_task->abort();
    m_task.reset();
}

void MeetingWebSocketClient::settleOpening()
{
    if (auto *opening = std::exchange(m_opening, nullptr))
        opening->openLater();
}

void MeetingWebSocketClient::deliver(const Event &event)
{
    if (onEvent)
        onEvent(event);
}

QCoro::Task<void> MeetingWebSocketClient::sendAudioFrame(QByteArray audio)
{
    m_logger.debug(QStringLiteral("Meeting WS send audio_frame bytes=") + QString::number(audio.size()));
    writeMessage(QStringLiteral("audio_frame"), {{QStringLiteral("data"), QString::fromLatin1(audio.toBase64())}});
    co_return;
}

QCoro::Task<void> MeetingWebSocketClient::sendChunkUploaded(QString objectPath, int sequence, double duration)
{
    m_logger.debug(QStringLiteral("Meeting WS send chunk_uploaded sequence=%1 path=%2").arg(sequence).arg(objectPath));
    writeMessage(QStringLiteral("chunk_uploaded"),
                 {{QStringLiteral("object_path"), objectPath},
                  {QStringLiteral("sequence"), sequence},
                  {QStringLiteral("duration"), duration}});
    co_return;
}

QCoro::Task<void> MeetingWebSocketClient::sendStop()
{
    m_logger.debug(QStringLiteral("Meeting WS send end"));
    writeMessage(QStringLiteral("end"), {});
    co_return;
}

QCoro::Task<void> MeetingWebSocketClient::sendFinalAck(QString sessionID)
{
    m_logger.debug(QStringLiteral("Meeting WS send final_ack session=") + sessionID);
    writeMessage(
        QStringLiteral("final_ack"),
        {{QStringLiteral("session_id"), sessionID}, {QStringLiteral("received_at"), QDateTime::currentMSecsSinceEpoch()}});
    co_return;
}

QCoro::Task<void> MeetingWebSocketClient::sendMessage(QString type, QJsonObject data)
{
    writeMessage(type, data);
    co_return;
}

void MeetingWebSocketClient::writeMessage(const QString &type, const QJsonObject &data)
{
    if (!m_task || !m_isConnected)
        return;
    const QJsonObject message{{QStringLiteral("type"), type}, {QStringLiteral("data"), data}};
    const QString text = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    if (m_task->state() != QAbstractSocket::ConnectedState) {
        sendFailed(type, QAbstractSocket::OperationError, QStringLiteral("WebSocket not connected"));
        return;
    }
    if (m_task->sendTextMessage(text) < text.toUtf8().size()) {
        sendFailed(type, m_task->error(), m_task->errorString());
        return;
    }
    m_logger.debug(QStringLiteral("Meeting WS message sent type=") + type);
}

void MeetingWebSocketClient::sendFailed(const QString &type, QAbstractSocket::SocketError error, const QString &description)
{
    if (isConnectionGone(error))
        return;
    m_logger.error(QStringLiteral("Meeting WS send failed type=%1 error=%2").arg(type, description));
    reportRouteFailure(error, description, QStringLiteral("meeting.ws"));
    deliver(Event{Event::Kind::failure, {}, description, {}});
}

void MeetingWebSocketClient::reportRouteFailure(QAbstractSocket::SocketError error, const QString &description,
                                                const QString &source)
{
    NetworkSelector::shared().reportNetworkFailure(error, description, source);
}

void MeetingWebSocketClient::close()
{
    settleOpening();
    if (!m_task)
        return;
    m_logger.info(QStringLiteral("Meeting WS closing"));
    m_task->disconnect(this);
    if (m_task->state() == QAbstractSocket::ConnectedState) {
        m_task->close(QWebSocketProtocol::CloseCodeNormal);
        // Hands the close frame to the system before the socket goes, so that it is not lost with it.
        m_task->flush();
    } else {
        // A socket still connecting has no close handshake to make.
        m_task->abort();
    }
    m_task.reset();
    m_isConnected = false;
}

#include "moc_MeetingWebSocketClient.cpp"
