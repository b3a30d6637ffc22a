#pragma once

#include "core/HotwordEntry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <optional>

// The server's view of one user's hot-word dictionary.
struct HotwordCacheSnapshot
{
    qint64 usedCount = 0;
    qint64 maxCount = 0;
    QList<HotwordEntry> items; // in server order

    QJsonObject toJson() const;
    // Absent when a key is missing or an item cannot be read.
    static std::optional<HotwordCacheSnapshot> fromJson(const QJsonValue &json);
    // A plain array of entries; absent when it is not one.
    static std::optional<QList<HotwordEntry>> entriesFromJson(const QJsonValue &json);

    friend bool operator==(const HotwordCacheSnapshot &, const HotwordCacheSnapshot &) = default;
};
