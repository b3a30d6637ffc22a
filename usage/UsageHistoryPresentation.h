#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One row of the dashboard's history list, built from one history entry.
struct UsageHistoryPresentation
{
    QUuid id;     // the entry's id, by which the model's operations address it
    QString icon; // a symbol image name
    QString title;
    QString snippet;   // excerpt of the summary; empty when the content is withheld
    QString meta;      // secondary line, parts joined by " · "
    QString timestamp; // the entry's time relative to the rendering pass
    QDateTime timestampDate;
    std::optional<QString> requestID;
    bool isAnomaly = false;
    bool isTranscribeFailure = false;
    bool canRetry = false;
    bool isRiskBlocked = false;
    bool isSuccessful = false;

    friend bool operator==(const UsageHistoryPresentation &, const UsageHistoryPresentation &) = default;
};
