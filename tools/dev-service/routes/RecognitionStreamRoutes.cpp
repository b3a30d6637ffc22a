#include "tools/dev-service/DevService.h"
#include "tools/dev-service/RecognitionStreamScript.h"
#include "tools/dev-service/SocketMessage.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonDocument>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>

namespace devservice {

namespace {

using Connection = RecognitionStreamScript::Connection;

const QString streamPath = QStringLiteral("/agent-asr/ws-std");

// A message of an answer names the connection's session unless the test named another.
QJsonObject addressed(QJsonObject message, const QString &sessionID)
{
    QJsonObject data = message.value(QStringLiteral("data")).toObject();
    if (!data.contains(QStringLiteral("session_id")))
        data.insert(QStringLiteral("session_id"), sessionID);
    message.insert(QStringLiteral("data"), data);
    return message;
}

// A final that reached the client becomes the newest record of the user's history.
void recordFinal(HistoryBook &history, const Connection &connection, const QJsonObject &data)
{
    DevHistoryRecord record;
    record.sessionID = data.value(QStringLiteral("session_id")).toString();
    record.deviceID = connection.deviceID;
    record.transcriptText = data.value(QStringLiteral("text")).toString();
    const QJsonObject polish = data.value(QStringLiteral("polish")).toObject();
    if (const QJsonValue text = polish.value(QStringLiteral("text")); text.isString() && !text.toString().isEmpty())
        record.polishedText = text.toString();
    if (const QJsonValue status = polish.value(QStringLiteral("status")); status.isString())
        record.polishStatus = status.toString();
    // 16-bit mono samples.
    record.durationSeconds = double(connection.audio.size()) / (2.0 * std::max(connection.sampleRate, 1));
    history.add(connection.userID, record);
}

void answerEnd(DevService &service, QWebSocket *socket, const std::shared_ptr<Connection> &connection)
{
    const RecognitionStreamScript::Answer answer = service.state().recognitionStream().takeAnswer();
    std::chrono::milliseconds wait = answer.delay;
    if (answer.notBefore)
        wait = std::max(wait, std::chrono::milliseconds(answer.notBefore->remainingTime()));
    QTimer::singleShot(wait, socket, [&service, socket, connection, answer] {
        if (answer.dropSocket) {
            socket->abort();
            return;
        }
        for (const QJsonObject &message : answer.messages) {
            const QJsonObject sent = addressed(message, connection->sessionID);
            sendSocketMessage(socket, sent);
            if (sent.value(QStringLiteral("type")).toString() == QLatin1String("final")) {
                recordFinal(service.state().history(), *connection, sent.value(QStringLiteral("data")).toObject());
                service.keepChanges();
            }
        }
    });
}

void receive(DevService &service, QWebSocket *socket, const std::shared_ptr<Connection> &connection, const QString &text)
{
    RecognitionStreamScript &script = service.state().recognitionStream();
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    connection->frames.append(frame);
    const QString type = frame.value(QStringLiteral("type")).toString();
    const QJsonObject data = frame.value(QStringLiteral("data")).toObject();
    if (type == QLatin1String("config")) {
        const bool opening = data.contains(QStringLiteral("session_id"));
        if (opening) {
            connection->sessionID = data.value(QStringLiteral("session_id")).toString();
            connection->deviceID = data.value(QStringLiteral("device_id")).toString();
            connection->sampleRate = data.value(QStringLiteral("sample_rate")).toInt(connection->sampleRate);
            sendSocketMessage(socket,
                              socketMessage(QStringLiteral("ready"), {{QStringLiteral("session_id"), connection->sessionID}}));
        }
        sendSocketMessage(socket,
                          socketMessage(QStringLiteral("config_ack"),
                                        {{QStringLiteral("session_id"), connection->sessionID},
                                         {QStringLiteral("config_seq"), data.value(QStringLiteral("config_seq"))}}));
    } else if (type == QLatin1String("audio_frame")) {
        connection->audio += QByteArray::fromBase64(data.value(QStringLiteral("data")).toString().toLatin1());
        if (const auto partial = script.takePartial())
            sendSocketMessage(
                socket,
                socketMessage(QStringLiteral("partial"),
                              {{QStringLiteral("session_id"), connection->sessionID}, {QStringLiteral("text"), *partial}}));
    } else if (type == QLatin1String("end")) {
        answerEnd(service, socket, connection);
    }
}

// HTTP 401 for an upgrade whose bearer token is not valid; nothing for one that carries a valid
// token or none at all.
std::optional<DevResponse> refusedUpgrade(DevServiceState &state, const DevRequest &request)
{
    const QString authorization = QString::fromUtf8(request.header("Authorization"));
    if (authorization.isEmpty() || state.isValidBearer(authorization))
        return std::nullopt;
    return DevResponse::businessError(401, QStringLiteral("unknown or expired access token"), 401);
}

} // namespace

// The streaming recognition socket. The bearer token of the handshake is checked before the
// upgrade: a token the service did not issue, or one that has expired, is refused with HTTP 401.
// A socket opened without any token still answers pings (the route probes need no more) but is
// closed (policy violation) at its first message, before anything it sends is recorded. On an
// accepted socket every frame is recorded; "config" is acknowledged ("ready" after the opening
// one), audio is decoded and may be answered with scripted partials, and "end" gets the scripted
// answer; a final that reaches the client joins the user's history. Pings are answered by the
// socket itself unless the script stops it.
void addRecognitionStreamRoutes(DevService &service)
{
    const auto upgradeCheck = [&service](const DevRequest &request) { return refusedUpgrade(service.state(), request); };
    service.addWebSocketRoute(streamPath, upgradeCheck, [&service](QWebSocket *socket) {
        const QString authorization = QString::fromUtf8(socket->request().rawHeader(QByteArrayLiteral("Authorization")));
        QString userID;
        const bool authorized = service.state().isValidBearer(authorization, &userID);
        const auto connection = service.state().recognitionStream().addConnection(socket, authorized);
        connection->userID = authorized ? userID : QString();
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [&service, socket, connection](const QString &text) {
            if (connection->authorized)
                receive(service, socket, connection, text);
            else
                socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unauthorized"));
        });
    });
}

} // namespace devservice
