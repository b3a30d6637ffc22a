#include "core/HotwordCacheSnapshot.h"

#include <orv/OrvJSONValue.h>

QJsonObject HotwordCacheSnapshot::toJson() const
{
    QJsonArray array;
    for (const HotwordEntry &item : items)
        array.append(item.toJson());
    return {{QStringLiteral("usedCount"), double(usedCount)},
            {QStringLiteral("maxCount"), double(maxCount)},
            {QStringLiteral("items"), array}};
}

std::optional<QList<HotwordEntry>> HotwordCacheSnapshot::entriesFromJson(const QJsonValue &json)
{
    if (!json.isArray())
        return std::nullopt;
    QList<HotwordEntry> entries;
    for (const QJsonValue &element : json.toArray()) {
        const std::optional<HotwordEntry> entry = HotwordEntry::fromJson(element);
        if (!entry)
            return std::nullopt;
        entries.append(*entry);
    }
    return entries;
}

std::optional<HotwordCacheSnapshot> HotwordCacheSnapshot::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const std::optional<qint64> used = OrvJSONValue::integerValue(object.value(QStringLiteral("usedCount")));
    const std::optional<qint64> max = OrvJSONValue::integerValue(object.value(QStringLiteral("maxCount")));
    const std::optional<QList<HotwordEntry>> items = entriesFromJson(object.value(QStringLiteral("items")));
    if (!json.isObject() || !used || !max || !items)
        return std::nullopt;
    return HotwordCacheSnapshot{*used, *max, *items};
}
