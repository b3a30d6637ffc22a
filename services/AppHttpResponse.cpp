#include "services/AppHttpResponse.h"

#include "orv/OrvJSONCodingError.h"
#include "orv/OrvJSONValue.h"

#include <QJsonObject>

namespace detail {

namespace {

std::optional<qint64> optionalInteger(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const std::optional<qint64> number = OrvJSONValue::integerValue(value);
    if (!number)
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not an integer").arg(key));
    return number;
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not a string").arg(key));
    return value.toString();
}

} // namespace

AppHttpEnvelope AppHttpEnvelope::read(const QJsonValue &json)
{
    if (!json.isObject())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("The envelope is not a JSON object"));
    const QJsonObject object = json.toObject();
    const std::optional<qint64> code = optionalInteger(object, QStringLiteral("code"));
    if (!code)
        throw OrvJSONCodingError::keyNotFound(QStringLiteral("code"));
    return {*code,
            optionalText(object, QStringLiteral("msg")),
            optionalText(object, QStringLiteral("message")),
            optionalInteger(object, QStringLiteral("time")),
            optionalText(object, QStringLiteral("trace")),
            object.value(QStringLiteral("data"))};
}

} // namespace detail
