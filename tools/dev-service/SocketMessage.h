#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QWebSocket>

namespace devservice {

// A message the service's sockets send: {"type": ..., "data": {...}}.
inline QJsonObject socketMessage(const QString &type, const QJsonObject &data)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("data"), data}};
}

// Sends a message as one compact JSON text frame.
inline void sendSocketMessage(QWebSocket *socket, const QJsonObject &message)
{
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

} // namespace devservice
