#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

enum class HotwordSource {
    manual,
    automatic,
};

QString rawValue(HotwordSource source);
std::optional<HotwordSource> hotwordSourceFromRawValue(const QString &rawValue);

// One entry of the hot-word dictionary in the settings.
struct HotwordReplacement
{
    QUuid id;                        // local identity
    std::optional<QString> serverID; // absent for words the server does not know yet
    QString original;
    QString replacement; // the settings store keeps it equal to `original`
    HotwordSource source = HotwordSource::manual;
    std::optional<double> updatedAt; // the server record's update time, carried unchanged

    QJsonObject toJson() const;
    // A missing or unreadable "id" gets a new random one; a missing "source" reads as manual.
    // Absent when "original" or "replacement" is missing, or "source" is not a known value
    // (then `problem`, when given, says why).
    static std::optional<HotwordReplacement> fromJson(const QJsonValue &json, QString *problem = nullptr);

    friend bool operator==(const HotwordReplacement &, const HotwordReplacement &) = default;
};
