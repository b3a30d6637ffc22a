// The meeting socket, ws://<service>/agent-asr/meeting/stream?session_id=<local session id>.
//
// Opening: the handshake carries "Authorization: Bearer <access token>". A socket without a valid
// token is closed at once (1008 "unauthorized"), before the server says or records anything of
// it. An accepted socket is greeted with
//   {"type": "ready", "data": {"chunk_enabled": <bool>, "session_id": <the server's session id>}}
// and only then may the client send.
//
// Every message is one JSON text frame {"type", "data"}. From the client:
//   "audio_frame"    {"data": <PCM, 16 kHz mono 16-bit, standard Base64>}
//   "chunk_uploaded" {"object_path", "sequence", "duration"}: a chunk that lies in object storage
//   "end"            {}: no more audio; the server answers with its final
//   "final_ack"      {"session_id", "received_at": milliseconds since 1970}
// From the server, besides "ready":
//   "partial" {"text"}: the transcript so far
//   "final"   {"final_text", "transcript_text", "transcript_path", "audio_path", "duration"}
//   "error"   {"message"}
//
// The stand-in (MeetingStreamScript) records every frame of an accepted socket, decodes the audio,
// sends its scripted partials one after each audio delivery, and answers "end" with its scripted
// answer: a final, an error, nothing at all (so that the client's own time-out is reached), or a
// dropped connection. It can also leave an accepted socket without its "ready".
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/MeetingStreamScript.h"
#include "tools/dev-service/SocketMessage.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonDocument>
#include <QWebSocket>

namespace devservice {

namespace {

const QString meetingStreamPath = QStringLiteral("/agent-asr/meeting/stream");

void answerEnd(MeetingStreamScript &script, QWebSocket *socket)
{
    const MeetingStreamScript::Answer answer = script.takeAnswer();
    if (answer.dropSocket) {
        socket->abort();
        return;
    }
    for (const QJsonObject &message : answer.messages)
        sendSocketMessage(socket, message);
}

void receive(MeetingStreamScript &script, QWebSocket *socket, MeetingStreamScript::Connection &connection, const QString &text)
{
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    connection.frames.append(frame);
    const QString type = frame.value(QStringLiteral("type")).toString();
    const QJsonObject data = frame.value(QStringLiteral("data")).toObject();
    if (type == QLatin1String("audio_frame"))
        connection.audio += QByteArray::fromBase64(data.value(QStringLiteral("data")).toString().toLatin1());
    if (type == QLatin1String("audio_frame") || type == QLatin1String("chunk_uploaded")) {
        if (const auto partial = script.takePartial())
            sendSocketMessage(socket, socketMessage(QStringLiteral("partial"), {{QStringLiteral("text"), *partial}}));
    } else if (type == QLatin1String("end")) {
        answerEnd(script, socket);
    }
}

} // namespace

void addMeetingStreamRoutes(DevService &service)
{
    service.addWebSocketRoute(meetingStreamPath, [&service](QWebSocket *socket) {
        MeetingStreamScript &script = service.state().meetingStream();
        const QString authorization = QString::fromUtf8(socket->request().rawHeader(QByteArrayLiteral("Authorization")));
        QString userID;
        const bool authorized = service.state().isValidBearer(authorization, &userID);
        const auto connection = script.addConnection(socket, authorized);
        if (!authorized) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unauthorized"));
            return;
        }
        connection->userID = userID;
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                         [&script, socket, connection](const QString &text) { receive(script, socket, *connection, text); });
        if (!script.greets())
            return;
        sendSocketMessage(
            socket,
            socketMessage(QStringLiteral("ready"),
                          {{QStringLiteral("chunk_enabled"), script.chunkEnabled()},
                           {QStringLiteral("session_id"), script.backendSessionID().value_or(connection->sessionID)}}));
    });
}

} // namespace devservice
