#include "speech/JsonFields.h"

#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"

namespace JsonFields {

namespace {

bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

OrvJSONCodingError mismatch(const QString &key, const char *type)
{
    return OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(type)));
}

} // namespace

std::optional<double> optionalNumber(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isMissing(value))
        return std::nullopt;
    if (!value.isDouble())
        throw mismatch(key, "a number");
    return value.toDouble();
}

double requiredNumber(const QJsonObject &object, const QString &key)
{
    if (isMissing(object.value(key)))
        throw OrvJSONCodingError::keyNotFound(key);
    return *optionalNumber(object, key);
}

qint64 requiredInteger(const QJsonObject &object, const QString &key)
{
    if (isMissing(object.value(key)))
        throw OrvJSONCodingError::keyNotFound(key);
    return *JsonMembers::optionalInteger(object, key);
}

std::optional<QMap<QString, QString>> optionalTextMap(const QJsonObject &object, const QString &key)
{
    const std::optional<QJsonObject> members = JsonMembers::optionalObject(object, key);
    if (!members)
        return std::nullopt;
    QMap<QString, QString> map;
    for (auto it = members->constBegin(); it != members->constEnd(); ++it) {
        if (!it.value().isString())
            throw mismatch(key + QLatin1Char('.') + it.key(), "a string");
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

} // namespace JsonFields
