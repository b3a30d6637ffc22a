#include "tools/dev-service/MeetingStreamScript.h"

#include "tools/dev-service/SocketMessage.h"

#include <QUrlQuery>

namespace devservice {

MeetingStreamScript::Answer MeetingStreamScript::Answer::final(const QJsonObject &data)
{
    return {{socketMessage(QStringLiteral("final"), data)}};
}

MeetingStreamScript::Answer MeetingStreamScript::Answer::error(const QString &errorMessage)
{
    return {{socketMessage(QStringLiteral("error"), {{QStringLiteral("message"), errorMessage}})}};
}

MeetingStreamScript::Answer MeetingStreamScript::Answer::silence()
{
    return {};
}

MeetingStreamScript::Answer MeetingStreamScript::Answer::drop()
{
    Answer answer;
    answer.dropSocket = true;
    return answer;
}

QList<QJsonObject> MeetingStreamScript::Connection::framesOfType(const QString &type) const
{
    QList<QJsonObject> matching;
    for (const QJsonObject &frame : frames) {
        if (frame.value(QStringLiteral("type")).toString() == type)
            matching.append(frame);
    }
    return matching;
}

QStringList MeetingStreamScript::Connection::types() const
{
    QStringList types;
    for (const QJsonObject &frame : frames)
        types.append(frame.value(QStringLiteral("type")).toString());
    return types;
}

MeetingStreamScript::Answer MeetingStreamScript::takeAnswer()
{
    if (m_answers.empty())
        return Answer::final({{QStringLiteral("final_text"), defaultFinalText}});
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

std::optional<QString> MeetingStreamScript::takePartial()
{
    if (m_partials.isEmpty())
        return std::nullopt;
    return m_partials.takeFirst();
}

std::shared_ptr<MeetingStreamScript::Connection> MeetingStreamScript::addConnection(QWebSocket *socket, bool authorized)
{
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connection->authorization = QString::fromUtf8(socket->request().rawHeader(QByteArrayLiteral("Authorization")));
    connection->authorized = authorized;
    connection->sessionID = QUrlQuery(socket->requestUrl()).queryItemValue(QStringLiteral("session_id"), QUrl::FullyDecoded);
    m_connections.push_back(connection);
    return connection;
}

std::shared_ptr<MeetingStreamScript::Connection> MeetingStreamScript::lastConnection() const
{
    return m_connections.empty() ? nullptr : m_connections.back();
}

} // namespace devservice
