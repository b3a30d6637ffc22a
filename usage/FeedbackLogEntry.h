#pragma once

#include "usage/UsageHistoryEntry.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One log record sent with feedback, made from a history entry; feedback carries the newest
// entries of the history this way, as records and as plain text. The queue of unsent result
// feedback stores these records too, with the same keys as the report.
struct FeedbackLogEntry
{
    QString id;   // the entry's UUID in lower case
    QString kind; // the kind's name
    QString title;
    QString summary;
    QString timestamp;               // ISO 8601 UTC with milliseconds
    std::optional<QString> fullText; // trimmed, at most 1,600 characters; absent when empty
    std::optional<QString> appName;
    std::optional<QString> windowTitle;
    std::optional<QString> requestId;
    std::optional<double> durationSeconds;
    std::optional<qint64> words;
    std::optional<QMap<QString, QString>> extra;

    // Absent members are left out, never written as null.
    QJsonObject toJson() const;
    // Throws OrvJSONCodingError when one of the five texts is missing or a member has another
    // type; a null counts as missing.
    static FeedbackLogEntry fromJson(const QJsonValue &json);

    friend bool operator==(const FeedbackLogEntry &, const FeedbackLogEntry &) = default;
};

// One record per entry, in the same order.
QList<FeedbackLogEntry> feedbackLogEntries(const QList<UsageHistoryEntry> &entries);
// The entries as numbered plain text, at most 6,000 characters (cut anywhere, unmarked); absent
// without entries. Unlike the records, a full text is shown whole before that cut.
std::optional<QString> feedbackLogsText(const QList<UsageHistoryEntry> &entries);
