#include "tools/dev-service/DevResponse.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace devservice {

namespace {

QJsonObject envelopeObject(int code, const QString &message)
{
    return {
        {QStringLiteral("code"), code},
        {QStringLiteral("msg"), message},
        {QStringLiteral("message"), message},
        {QStringLiteral("time"), QDateTime::currentMSecsSinceEpoch()},
        {QStringLiteral("trace"), QUuid::createUuid().toString(QUuid::Id128)},
    };
}

} // namespace

DevResponse DevResponse::envelope(const QJsonValue &data, int code, const QString &message)
{
    QJsonObject object = envelopeObject(code, message);
    object.insert(QStringLiteral("data"), data);
    return json(object);
}

DevResponse DevResponse::businessError(int code, const QString &message, int status)
{
    return json(envelopeObject(code, message), status);
}

DevResponse DevResponse::badRequest(const QString &message)
{
    return businessError(badRequestCode, message);
}

DevResponse DevResponse::json(const QJsonValue &value, int status)
{
    const QByteArray body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return raw(body, "application/json", status);
}

DevResponse DevResponse::raw(QByteArray body, QByteArray contentType, int status)
{
    DevResponse response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(contentType);
    return response;
}

DevResponse DevResponse::drop()
{
    DevResponse response;
    response.dropConnection = true;
    return response;
}

DevResponse &DevResponse::withDelay(std::chrono::milliseconds value)
{
    delay = value;
    return *this;
}

DevResponse &DevResponse::withHeader(QByteArray name, QByteArray value)
{
    headers.append({std::move(name), std::move(value)});
    return *this;
}

} // namespace devservice
