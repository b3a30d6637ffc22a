#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// A record of the offline-pending list. Nothing in this program writes or reads these; the store
// loads the stored list and writes it back with every persist.
struct UsageOfflinePendingEntry
{
    QUuid id;
    QString status;
    std::optional<QString> error;
    QDateTime updatedAt;
    std::optional<QString> appName;
    std::optional<double> duration;
    std::optional<QString> requestID;

    friend bool operator==(const UsageOfflinePendingEntry &, const UsageOfflinePendingEntry &) = default;

    QJsonObject toJson() const;
    // Absent when a required member is missing or a member has the wrong type.
    static std::optional<UsageOfflinePendingEntry> fromJson(const QJsonObject &object);
};
