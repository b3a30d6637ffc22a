#pragma once

#include "usage/FeedbackLogEntry.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One history record as feedback on its result carries it: the record, its transcript, and the
// recent history as logs.
struct ResultFeedbackContext
{
    QUuid historyID;
    QString transcriptText;
    std::optional<QString> sessionID;
    std::optional<QString> requestID;
    std::optional<QString> appName;
    QDateTime timestamp;
    QList<FeedbackLogEntry> logs;
    std::optional<QString> logsText;

    // The log records are compared by their number only.
    friend bool operator==(const ResultFeedbackContext &a, const ResultFeedbackContext &b);
};
