#include "usage/UsageStoredJson.h"

#include "services/JsonMembers.h"

#include "core/StoredValues.h"

#include "orv/OrvJSONCodingError.h"

namespace UsageStoredJson {

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 referenceDateMilliseconds = 978'307'200'000;

// The service's strict readers, without their exceptions: nothing where a member is missing or of
// another type, and for an optional member `ok` turned false where it has another type.
template<typename Read>
auto required(Read read) -> std::optional<decltype(read())>
{
    try {
        return read();
    } catch (const OrvJSONCodingError &) {
        return std::nullopt;
    }
}

template<typename Read>
auto optional(Read read, bool &ok) -> decltype(read())
{
    try {
        return read();
    } catch (const OrvJSONCodingError &) {
        ok = false;
        return std::nullopt;
    }
}

} // namespace

double dateValue(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - referenceDateMilliseconds) / 1000.0;
}

std::optional<QDateTime> dateFromValue(double seconds)
{
    return StoredValues::dateFromSeconds(seconds, QDateTime::fromMSecsSinceEpoch(referenceDateMilliseconds, Qt::UTC));
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> requiredText(const QJsonObject &object, const QString &key)
{
    return required([&] { return JsonMembers::requiredText(object, key); });
}

std::optional<double> requiredNumber(const QJsonObject &object, const QString &key)
{
    return required([&] { return JsonMembers::requiredNumber(object, key); });
}

std::optional<qint64> requiredInteger(const QJsonObject &object, const QString &key)
{
    return required([&] { return JsonMembers::requiredInteger(object, key); });
}

std::optional<QDateTime> requiredDate(const QJsonObject &object, const QString &key)
{
    const std::optional<double> seconds = requiredNumber(object, key);
    return seconds ? dateFromValue(*seconds) : std::nullopt;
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
    return optional([&] { return JsonMembers::optionalText(object, key); }, ok);
}

std::optional<double> optionalNumber(const QJsonObject &object, const QString &key, bool &ok)
{
    return optional([&] { return JsonMembers::optionalNumber(object, key); }, ok);
}

std::optional<QMap<QString, QString>> optionalTextMap(const QJsonObject &object, const QString &key, bool &ok)
{
    return optional([&] { return JsonMembers::optionalTextMap(object, key); }, ok);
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
