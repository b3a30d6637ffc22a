#pragma once

#include <QString>

#include <optional>

// The start-of-recognition analytics of one dictation, held back until its attribution is known.
struct StartASRAnalyticsContext
{
    QString requestID;
    bool isSuccess = false;
    std::optional<qint64> startTimeMs;
    std::optional<QString> targetApp;
    std::optional<QString> startType;
    std::optional<QString> shortcut;
    std::optional<QString> sessionID;
    bool isOnboarding = false;
    double attributionDeadline = 0; // seconds on the coordinator's clock
};
