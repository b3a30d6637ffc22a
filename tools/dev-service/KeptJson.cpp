#include "tools/dev-service/KeptJson.h"

namespace devservice::kept {

std::optional<QString> text(const QJsonObject &record, const char *key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<double> number(const QJsonObject &record, const char *key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

std::optional<qint64> integer(const QJsonObject &record, const char *key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    return value.isDouble() && value.toDouble() == double(value.toInteger()) ? std::optional(value.toInteger()) : std::nullopt;
}

std::optional<bool> flag(const QJsonObject &record, const char *key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

std::optional<std::optional<QString>> optionalText(const QJsonObject &record, const char *key)
{
    if (!record.contains(QLatin1String(key)))
        return std::optional<QString>();
    const std::optional<QString> value = text(record, key);
    return value ? std::optional(value) : std::nullopt;
}

} // namespace devservice::kept
