#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

// The usage totals of this installation. Stored as one JSON object whose members are named like
// the fields; `lastUpdatedAt` as the seconds since 2001-01-01 00:00:00 UTC.
struct UsageMetrics
{
    double totalDictationSeconds = 0;
    qint64 totalDictationWords = 0;
    qint64 totalDictationSessions = 0;
    // Stored, loaded and shown; nothing in this program raises the meeting totals.
    double totalMeetingSeconds = 0;
    qint64 totalMeetingWords = 0;
    qint64 totalMeetingSessions = 0;
    double estimatedTypingSecondsSaved = 0;
    QDateTime lastUpdatedAt;

    friend bool operator==(const UsageMetrics &, const UsageMetrics &) = default;

    // Every counter at 0, updated at `now`.
    static UsageMetrics fresh(const QDateTime &now);

    // These totals after one delivered dictation of `words` words recorded in `seconds` (0 when
    // negative): typing is reckoned at 40 words per minute, and the time saved never goes down.
    UsageMetrics addingDictation(qint64 words, double seconds, const QDateTime &now) const;

    QJsonObject toJson() const;
    // Reads member by member: a member that is missing or of the wrong type keeps the value of
    // fresh(now) and is named in `unreadable`, so one bad member costs only itself.
    static UsageMetrics fromJson(const QJsonObject &object, const QDateTime &now, QStringList *unreadable);
};
