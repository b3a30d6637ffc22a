#include "usage/UsageStoredJson.h"

#include <cmath>

namespace UsageStoredJson {

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 referenceDateMilliseconds = 978'307'200'000;

std::optional<QJsonValue> present(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull() || it->isUndefined())
        return std::nullopt;
    return *it;
}

} // namespace

double dateValue(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - referenceDateMilliseconds) / 1000.0;
}

QDateTime dateFromValue(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(referenceDateMilliseconds + qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> requiredText(const QJsonObject &object, const QString &key)
{
    const std::optional<QJsonValue> value = present(object, key);
    if (!value || !value->isString())
        return std::nullopt;
    return value->toString();
}

std::optional<double> requiredNumber(const QJsonObject &object, const QString &key)
{
    const std::optional<QJsonValue> value = present(object, key);
    if (!value || !value->isDouble())
        return std::nullopt;
    return value->toDouble();
}

std::optional<qint64> requiredInteger(const QJsonObject &object, const QString &key)
{
    const std::optional<QJsonValue> value = present(object, key);
    if (!value || !value->isDouble())
        return std::nullopt;
    // A number that is not a whole value within 64 bits gives the default back: two defaults tell.
    const qint64 low = value->toInteger(0);
    if (low != value->toInteger(1))
        return std::nullopt;
    return low;
}

std::optional<QDateTime> requiredDate(const QJsonObject &object, const QString &key)
{
    const std::optional<double> seconds = requiredNumber(object, key);
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    return dateFromValue(*seconds);
}

std::optional<QUuid> requiredUuid(const QJsonObject &object, const QString &key)
{
    const std::optional<QString> text = requiredText(object, key);
    if (!text)
        return std::nullopt;
    const QUuid id(*text);
    if (id.isNull() && *text != uuidText(QUuid()))
        return std::nullopt;
    return id;
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key, bool &ok)
{
    const std::optional<QJsonValue> value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isString()) {
        ok = false;
        return std::nullopt;
    }
    return value->toString();
}

std::optional<double> optionalNumber(const QJsonObject &object, const QString &key, bool &ok)
{
    const std::optional<QJsonValue> value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isDouble()) {
        ok = false;
        return std::nullopt;
    }
    return value->toDouble();
}

std::optional<QMap<QString, QString>> optionalTextMap(const QJsonObject &object, const QString &key, bool &ok)
{
    const std::optional<QJsonValue> value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isObject()) {
        ok = false;
        return std::nullopt;
    }
    QMap<QString, QString> map;
    const QJsonObject members = value->toObject();
    for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
        if (!it->isString()) {
            ok = false;
            return std::nullopt;
        }
        map.insert(it.key(), it->toString());
    }
    return map;
}

void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<double> &value)
{
    if (value)
        object.insert(key, *value);
}

} // namespace UsageStoredJson
