#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"
#include "orv/OrvJSONValue.h"

namespace JsonMembers {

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

QString requiredText(const QJsonObject &object, const QString &key)
{
    if (isMissing(object.value(key)))
        throw OrvJSONCodingError::keyNotFound(key);
    return *optionalText(object, key);
}

bool requiredBool(const QJsonObject &object, const QString &key)
{
    if (isMissing(object.value(key)))
        throw OrvJSONCodingError::keyNotFound(key);
    return *optionalBool(object, key);
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isMissing(value))
        return std::nullopt;
    if (!value.isString())
        throw mismatch(key, "a string");
    return value.toString();
}

std::optional<bool> optionalBool(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isMissing(value))
        return std::nullopt;
    if (!value.isBool())
        throw mismatch(key, "a Boolean");
    return value.toBool();
}

std::optional<qint64> optionalInteger(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isMissing(value))
        return std::nullopt;
    const std::optional<qint64> number = OrvJSONValue::integerValue(value);
    if (!number)
        throw mismatch(key, "an integer");
    return number;
}

std::optional<QJsonObject> optionalObject(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isMissing(value))
        return std::nullopt;
    if (!value.isObject())
        throw mismatch(key, "an object");
    return value.toObject();
}

std::optional<QString> lenientText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<bool> lenientBool(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

std::optional<double> lenientNumber(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

QJsonObject object(const QJsonValue &value, const QString &what)
{
    if (!value.isObject())
        throw OrvJSONCodingError::typeMismatch(what + QStringLiteral(" is not a JSON object"));
    return value.toObject();
}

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
    return *optionalInteger(object, key);
}

std::optional<QMap<QString, QString>> optionalTextMap(const QJsonObject &object, const QString &key)
{
    const std::optional<QJsonObject> members = optionalObject(object, key);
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

} // namespace JsonMembers
