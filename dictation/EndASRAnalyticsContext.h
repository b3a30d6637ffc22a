#pragma once

#include <QString>

#include <optional>

// The end-of-recognition analytics of one dictation, sent once its outcome is known.
struct EndASRAnalyticsContext
{
    QString requestID;
    QString terminationType;
    std::optional<qint64> startTimeMs;
    std::optional<qint64> endTimeMs;
    std::optional<qint64> durationMs;
    std::optional<QString> sessionID;
    bool isFocused = false;
    bool isOnboarding = false;
    std::optional<qint64> recordingDurationMs;
};
