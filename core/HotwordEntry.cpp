#include "core/HotwordEntry.h"

QJsonObject HotwordEntry::toJson() const
{
    QJsonObject json{{QStringLiteral("text"), text}, {QStringLiteral("isAuto"), isAuto}};
    if (serverID)
        json.insert(QStringLiteral("serverID"), *serverID);
    if (updatedAt)
        json.insert(QStringLiteral("updatedAt"), *updatedAt);
    return json;
}

std::optional<HotwordEntry> HotwordEntry::fromJson(const QJsonValue &value)
{
    const QJsonObject json = value.toObject();
    if (!json.value(QStringLiteral("text")).isString())
        return std::nullopt;
    HotwordEntry entry;
    entry.text = json.value(QStringLiteral("text")).toString();
    if (json.value(QStringLiteral("serverID")).isString())
        entry.serverID = json.value(QStringLiteral("serverID")).toString();
    if (json.value(QStringLiteral("updatedAt")).isDouble())
        entry.updatedAt = json.value(QStringLiteral("updatedAt")).toDouble();
    entry.isAuto = json.value(QStringLiteral("isAuto")).toBool(false);
    return entry;
}
