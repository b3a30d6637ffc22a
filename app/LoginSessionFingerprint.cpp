#include "app/LoginSessionFingerprint.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

QByteArray LoginSessionFingerprint::toJson() const
{
    const QJsonObject object{{QStringLiteral("sessionID"), qint64(sessionID)},
                             {QStringLiteral("bootTimeSince1970"), bootTimeSince1970}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<LoginSessionFingerprint> LoginSessionFingerprint::fromJson(const QByteArray &data)
{
    const QJsonObject object = QJsonDocument::fromJson(data).object();
    const QJsonValue session = object.value(QStringLiteral("sessionID"));
    const QJsonValue bootTime = object.value(QStringLiteral("bootTimeSince1970"));
    if (!session.isDouble() || !bootTime.isDouble())
        return std::nullopt;
    const double id = session.toDouble();
    if (id < 0 || id > double(std::numeric_limits<quint32>::max()) || std::trunc(id) != id)
        return std::nullopt;
    return LoginSessionFingerprint{quint32(id), bootTime.toDouble()};
}
