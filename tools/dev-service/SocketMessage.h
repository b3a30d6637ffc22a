#pragma once

#include <QJsonObject>
#include <QString>

namespace devservice {

// A message the service's sockets send: {"type": ..., "data": {...}}.
inline QJsonObject socketMessage(const QString &type, const QJsonObject &data)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("data"), data}};
}

} // namespace devservice
