#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One word of a hot-word snapshot.
struct HotwordEntry
{
    std::optional<QString> serverID;
    QString text;
    std::optional<double> updatedAt;
    bool isAuto = false; // added automatically rather than by the user

    QJsonObject toJson() const;
    // Absent when "text" is missing or not a string.
    static std::optional<HotwordEntry> fromJson(const QJsonValue &json);

    friend bool operator==(const HotwordEntry &, const HotwordEntry &) = default;
};

// Cleans a word list typed by the user: trimmed, no blank or overlong words, no duplicates, no
// server ids, within the dictionary's size. The hot-word sync provides it; the composition root
// hands it to the settings store.
using HotwordNormalizer = std::function<QList<HotwordEntry>(const QList<HotwordEntry> &entries)>;
