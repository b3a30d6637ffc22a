#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWebSocket>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace devservice {

// The stand-in recogniser of the streaming socket: what it answers to "end", which partials it
// sends while audio arrives, whether it answers pings, and everything each connection sent it.
// Tests script it through DevServiceState::recognitionStream(). Used on the service's thread only.
class RecognitionStreamScript
{
public:
    // What the server does after one "end": sends `messages` (each {"type", "data"}; a "data"
    // without "session_id" gets the connection's) after `delay`, and not before `notBefore` when
    // set, or drops the socket.
    struct Answer
    {
        QList<QJsonObject> messages;
        std::chrono::milliseconds delay{0};
        bool dropSocket = false;
        std::optional<QDeadlineTimer> notBefore;

        // A "final" with `text`; `extra` members (polish, task, error_code, session_id, ...) join
        // its data.
        static Answer final(const QString &text, const QJsonObject &extra = {});
        static Answer error(const QJsonObject &data);
        // Nothing at all: the client waits in vain.
        static Answer silence();
        static Answer drop();
    };

    // One socket opened on the route, with what it sent, in order.
    struct Connection
    {
        QPointer<QWebSocket> socket;
        // The handshake request, with its headers.
        QNetworkRequest handshake;
        QString authorization;
        bool authorized = false;
        // The user the handshake's token belongs to; empty when it was not authorized.
        QString userID;
        // From the opening "config".
        QString sessionID;
        QString deviceID;
        int sampleRate = 16000;
        QList<QJsonObject> frames;
        // The audio of every "audio_frame", decoded and joined.
        QByteArray audio;

        QList<QJsonObject> framesOfType(const QString &type) const;
        QStringList types() const;
    };

    static inline const QString defaultFinalText = QStringLiteral("dev service transcript");

    // Answers to the next "end" messages, used up in order; without one the answer is a final
    // with defaultFinalText.
    void scriptAnswer(Answer answer) { m_answers.push_back(std::move(answer)); }
    Answer takeAnswer();
    // Sent one at a time, one after each "audio_frame", until used up.
    void setPartials(const QStringList &partials) { m_partials = partials; }
    std::optional<QString> takePartial();
    // Whether the open and later sockets answer pings. A socket that does not answer stops
    // reading altogether, like a server that hangs.
    void setAnswersPings(bool answers);
    bool answersPings() const { return m_answersPings; }

    std::shared_ptr<Connection> addConnection(QWebSocket *socket, bool authorized);
    const std::vector<std::shared_ptr<Connection>> &connections() const { return m_connections; }
    // The last connection opened, or null.
    std::shared_ptr<Connection> lastConnection() const;

    // Stops or resumes the reading of one socket.
    static void setReading(QWebSocket *socket, bool reading);

private:
    std::deque<Answer> m_answers;
    QStringList m_partials;
    bool m_answersPings = true;
    std::vector<std::shared_ptr<Connection>> m_connections;
};

} // namespace devservice
