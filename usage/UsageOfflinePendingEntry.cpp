#include "usage/UsageOfflinePendingEntry.h"

#include "usage/UsageStoredJson.h"

using namespace UsageStoredJson;

QJsonObject UsageOfflinePendingEntry::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), uuidText(id));
    object.insert(QStringLiteral("status"), status);
    insertIfPresent(object, QStringLiteral("error"), error);
    object.insert(QStringLiteral("updatedAt"), dateValue(updatedAt));
    insertIfPresent(object, QStringLiteral("appName"), appName);
    insertIfPresent(object, QStringLiteral("duration"), duration);
    insertIfPresent(object, QStringLiteral("requestID"), requestID);
    return object;
}

std::optional<UsageOfflinePendingEntry> UsageOfflinePendingEntry::fromJson(const QJsonObject &object)
{
    const std::optional<QUuid> id = requiredUuid(object, QStringLiteral("id"));
    const std::optional<QString> status = requiredText(object, QStringLiteral("status"));
    const std::optional<QDateTime> updatedAt = requiredDate(object, QStringLiteral("updatedAt"));
    if (!id || !status || !updatedAt)
        return std::nullopt;
    bool ok = true;
    UsageOfflinePendingEntry entry{*id, *status, {}, *updatedAt, {}, {}, {}};
    entry.error = optionalText(object, QStringLiteral("error"), ok);
    entry.appName = optionalText(object, QStringLiteral("appName"), ok);
    entry.duration = optionalNumber(object, QStringLiteral("duration"), ok);
    entry.requestID = optionalText(object, QStringLiteral("requestID"), ok);
    if (!ok)
        return std::nullopt;
    return entry;
}
