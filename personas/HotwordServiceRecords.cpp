#include "personas/HotwordServiceRecords.h"

#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

std::optional<double> optionalNumber(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isMissing(value))
        return std::nullopt;
    if (!value.isDouble())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not a number").arg(key));
    return value.toDouble();
}

std::optional<double> eitherNumber(const QJsonObject &object, const QString &camelCase, const QString &snakeCase)
{
    if (const std::optional<double> value = optionalNumber(object, camelCase))
        return value;
    return optionalNumber(object, snakeCase);
}

qint64 requiredInteger(const QJsonObject &object, const QString &camelCase, const QString &snakeCase)
{
    if (const std::optional<qint64> value = JsonMembers::optionalInteger(object, camelCase))
        return *value;
    if (const std::optional<qint64> value = JsonMembers::optionalInteger(object, snakeCase))
        return *value;
    throw OrvJSONCodingError::keyNotFound(camelCase);
}

qint64 readUsedCount(const QJsonObject &object)
{
    return requiredInteger(object, QStringLiteral("usedCount"), QStringLiteral("used_count"));
}

qint64 readMaxCount(const QJsonObject &object)
{
    return requiredInteger(object, QStringLiteral("maxCount"), QStringLiteral("max_count"));
}

} // namespace

HotwordItem HotwordItem::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("A hot word"));
    return {JsonMembers::requiredText(object, QStringLiteral("id")), JsonMembers::requiredText(object, QStringLiteral("text")),
            eitherNumber(object, QStringLiteral("updatedAt"), QStringLiteral("updated_at"))};
}

HotwordListSnapshot HotwordListSnapshot::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("The hot-word list"));
    HotwordListSnapshot snapshot{readUsedCount(object), readMaxCount(object), {}};
    const QJsonValue items = object.value(QStringLiteral("items"));
    if (isMissing(items))
        return snapshot;
    if (!items.isArray())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"items\" is not an array"));
    for (const QJsonValue &item : items.toArray())
        snapshot.items.append(HotwordItem::fromJson(item));
    return snapshot;
}

HotwordBatchMutationResponse HotwordBatchMutationResponse::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("The batch answer"));
    return {readUsedCount(object), readMaxCount(object),
            requiredInteger(object, QStringLiteral("addedCount"), QStringLiteral("added_count")),
            requiredInteger(object, QStringLiteral("failedCount"), QStringLiteral("failed_count"))};
}

HotwordSingleMutationResponse HotwordSingleMutationResponse::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("The change answer"));
    HotwordSingleMutationResponse response{readUsedCount(object), readMaxCount(object), std::nullopt};
    if (const QJsonValue item = object.value(QStringLiteral("item")); !isMissing(item))
        response.item = HotwordItem::fromJson(item);
    return response;
}

HotwordDeleteResponse HotwordDeleteResponse::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("The deletion answer"));
    return {readUsedCount(object), readMaxCount(object)};
}
