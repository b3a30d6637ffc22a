#include "tools/dev-service/RecognitionStreamScript.h"

#include "tools/dev-service/SocketMessage.h"

#include <QTcpSocket>

namespace devservice {

RecognitionStreamScript::Answer RecognitionStreamScript::Answer::final(const QString &text, const QJsonObject &extra)
{
    QJsonObject data = extra;
    data.insert(QStringLiteral("text"), text);
    return {{socketMessage(QStringLiteral("final"), data)}};
}

RecognitionStreamScript::Answer RecognitionStreamScript::Answer::error(const QJsonObject &data)
{
    return {{socketMessage(QStringLiteral("error"), data)}};
}

RecognitionStreamScript::Answer RecognitionStreamScript::Answer::silence()
{
    return {};
}

RecognitionStreamScript::Answer RecognitionStreamScript::Answer::drop()
{
    Answer answer;
    answer.dropSocket = true;
    return answer;
}

QList<QJsonObject> RecognitionStreamScript::Connection::framesOfType(const QString &type) const
{
    QList<QJsonObject> matching;
    for (const QJsonObject &frame : frames) {
        if (frame.value(QStringLiteral("type")).toString() == type)
            matching.append(frame);
    }
    return matching;
}

QStringList RecognitionStreamScript::Connection::types() const
{
    QStringList types;
    for (const QJsonObject &frame : frames)
        types.append(frame.value(QStringLiteral("type")).toString());
    return types;
}

RecognitionStreamScript::Answer RecognitionStreamScript::takeAnswer()
{
    if (m_answers.empty())
        return Answer::final(defaultFinalText);
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

std::optional<QString> RecognitionStreamScript::takePartial()
{
    if (m_partials.isEmpty())
        return std::nullopt;
    return m_partials.takeFirst();
}

void RecognitionStreamScript::setAnswersPings(bool answers)
{
    m_answersPings = answers;
    for (const auto &connection : m_connections) {
        if (connection->socket)
            setReading(connection->socket, answers);
    }
}

std::shared_ptr<RecognitionStreamScript::Connection> RecognitionStreamScript::addConnection(QWebSocket *socket, bool authorized)
{
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connection->handshake = socket->request();
    connection->authorization = QString::fromUtf8(connection->handshake.rawHeader(QByteArrayLiteral("Authorization")));
    connection->authorized = authorized;
    m_connections.push_back(connection);
    if (!m_answersPings)
        setReading(socket, false);
    return connection;
}

std::shared_ptr<RecognitionStreamScript::Connection> RecognitionStreamScript::lastConnection() const
{
    return m_connections.empty() ? nullptr : m_connections.back();
}

void RecognitionStreamScript::setReading(QWebSocket *socket, bool reading)
{
    // The socket answers pings by itself as it reads; with its transport's signals blocked it
    // reads nothing, so pings stay unanswered.
    for (QTcpSocket *transport : socket->findChildren<QTcpSocket *>())
        transport->blockSignals(!reading);
}

} // namespace devservice
