#pragma once

#include "usage/FeedbackLogEntry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

// One piece of feedback on a single dictation result, as sent and, when it could not go out, as
// kept in the queue file. Its JSON keys are the field names; dates are seconds (with fraction)
// since 2001-01-01 00:00:00 UTC, UUIDs upper-case text, absent members left out.
struct PendingResultFeedbackItem
{
    QUuid id; // the queue's key
    QUuid historyID;
    std::optional<QString> userID; // who was signed in when it was made
    std::optional<QString> sessionID;
    std::optional<QString> requestID;
    QString transcriptText; // trimmed, at most 1,600 characters
    QString feedbackText;   // trimmed, never empty
    std::optional<QString> idealResultText;
    std::optional<QString> appName;
    QDateTime historyTimestamp;
    QDateTime createdAt;
    std::optional<QList<FeedbackLogEntry>> logs;
    std::optional<QString> logsText;
    std::optional<QMap<QString, QString>> capturedExtra; // diagnostics and telemetry at submission
    std::optional<QDateTime> lastAttemptAt;
    qint64 retryCount = 0; // resends started from the queue
    std::optional<QString> lastError;

    QJsonObject toJson() const;
    // Throws OrvJSONCodingError for a missing required member, one of another type or a date out of
    // any date's range.
    static PendingResultFeedbackItem fromJson(const QJsonValue &json);

    // The UUID text the queue file and the log lines use.
    static QString uuidText(const QUuid &id);

    friend bool operator==(const PendingResultFeedbackItem &, const PendingResultFeedbackItem &) = default;
};
