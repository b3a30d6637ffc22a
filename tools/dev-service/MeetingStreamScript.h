#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWebSocket>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace devservice {

// The stand-in meeting transcriber behind the meeting socket: whether it accepts chunk uploads,
// the session id it announces, the partials it sends while audio arrives, what it answers to
// "end", and everything each connection sent it. Tests script it through
// DevServiceState::meetingStream(). Used on the service's thread only.
class MeetingStreamScript
{
public:
    // What the server does after one "end": sends `messages` (each {"type", "data"}), or drops
    // the socket.
    struct Answer
    {
        QList<QJsonObject> messages;
        bool dropSocket = false;

        // A "final" with this data ("final_text", "transcript_text", "transcript_path",
        // "audio_path", "duration").
        static Answer final(const QJsonObject &data);
        static Answer error(const QString &message);
        // Nothing at all: the client waits in vain.
        static Answer silence();
        static Answer drop();
    };

    // One socket opened on the route, with what it sent, in order.
    struct Connection
    {
        QPointer<QWebSocket> socket;
        QString authorization;
        bool authorized = false;
        // The user the handshake's token belongs to; empty when it was not authorized.
        QString userID;
        // From the handshake's query.
        QString sessionID;
        QList<QJsonObject> frames;
        // The audio of every "audio_frame", decoded and joined.
        QByteArray audio;

        QList<QJsonObject> framesOfType(const QString &type) const;
        QStringList types() const;
    };

    static inline const QString defaultFinalText = QStringLiteral("dev service meeting transcript");

    // Announced in "ready": whether the client may upload chunks (off unless set) and the
    // server's session id (the handshake's id unless set).
    void setChunkEnabled(bool enabled) { m_chunkEnabled = enabled; }
    bool chunkEnabled() const { return m_chunkEnabled; }
    void setBackendSessionID(std::optional<QString> sessionID) { m_backendSessionID = std::move(sessionID); }
    const std::optional<QString> &backendSessionID() const { return m_backendSessionID; }

    // Whether an accepted socket is greeted with "ready" (it is unless set): a server that never
    // greets lets the client's opening time out.
    void setGreets(bool greets) { m_greets = greets; }
    bool greets() const { return m_greets; }

    // Answers to the next "end" messages, used up in order; without one the answer is a final
    // with defaultFinalText.
    void scriptAnswer(Answer answer) { m_answers.push_back(std::move(answer)); }
    Answer takeAnswer();
    // Sent one at a time, one after each "audio_frame" or "chunk_uploaded", until used up.
    void setPartials(const QStringList &partials) { m_partials = partials; }
    std::optional<QString> takePartial();

    std::shared_ptr<Connection> addConnection(QWebSocket *socket, bool authorized);
    const std::vector<std::shared_ptr<Connection>> &connections() const { return m_connections; }
    // The last connection opened, or null.
    std::shared_ptr<Connection> lastConnection() const;

private:
    bool m_chunkEnabled = false;
    bool m_greets = true;
    std::optional<QString> m_backendSessionID;
    std::deque<Answer> m_answers;
    QStringList m_partials;
    std::vector<std::shared_ptr<Connection>> m_connections;
};

} // namespace devservice
