#pragma once

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>

// One row of the dashboard's history list.
struct RodaMessage
{
    QUuid id; // the history record's id
    QString dayLabel;
    QString time;
    QString text;
    std::optional<QString> requestID;
    bool isAnomaly = false;
    bool isTranscribeFailure = false;
    bool canRetry = false;
    bool isRiskBlocked = false;
    bool isSuccessful = false;

    friend bool operator==(const RodaMessage &, const RodaMessage &) = default;
};

size_t qHash(const RodaMessage &message, size_t seed = 0);
