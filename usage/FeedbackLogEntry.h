#pragma once

#include "usage/UsageHistoryEntry.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One log record sent with feedback, made from a history entry; feedback on a result carries the
// newest entries of the history this way, as records and as plain text.
struct FeedbackLogEntry
{
    QString id;   // the entry's UUID in lower case
    QString kind; // the kind's name
    QString title;
    QString summary;
    QString timestamp;               // ISO 8601
    std::optional<QString> fullText; // trimmed, at most 1,600 characters; absent when empty
    std::optional<QString> appName;
    std::optional<QString> windowTitle;
    std::optional<QString> requestId;
    std::optional<double> durationSeconds;
    std::optional<qint64> words;
    std::optional<QMap<QString, QString>> extra;

    friend bool operator==(const FeedbackLogEntry &, const FeedbackLogEntry &) = default;
};

// One record per entry, in the same order.
QList<FeedbackLogEntry> feedbackLogEntries(const QList<UsageHistoryEntry> &entries);
// The entries as numbered plain text, at most 6,000 characters; absent without entries.
std::optional<QString> feedbackLogsText(const QList<UsageHistoryEntry> &entries);
