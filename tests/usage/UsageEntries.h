#pragma once

#include "usage/UsageHistoryEntry.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

// History entries for the usage tests, built in one line each.
namespace usagetest {

inline QDateTime at(qint64 secondsSince1970)
{
    return QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::UTC);
}

using Extras = std::initializer_list<std::pair<const char *, const char *>>;

inline UsageHistoryEntry entry(UsageHistoryEntry::Kind kind, qint64 time, Extras extras = {},
                               const std::optional<QString> &requestID = std::nullopt)
{
    UsageHistoryEntry e;
    e.id = QUuid::createUuid();
    e.kind = kind;
    e.timestamp = at(time);
    e.title = QStringLiteral("title");
    e.summary = QStringLiteral("summary");
    e.context.deviceID = QStringLiteral("device-1");
    if (extras.size() > 0) {
        QMap<QString, QString> map;
        for (const auto &[key, value] : extras)
            map.insert(QString::fromUtf8(key), QString::fromUtf8(value));
        e.context.extra = map;
    }
    e.context.requestID = requestID;
    return e;
}

inline UsageHistoryEntry dictation(qint64 time, Extras extras = {}, const std::optional<QString> &requestID = std::nullopt)
{
    return entry(UsageHistoryEntry::Kind::dictation, time, extras, requestID);
}

} // namespace usagetest
