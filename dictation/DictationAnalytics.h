#pragma once

#include "dictation/DictationMetrics.h"

#include <QMap>
#include <QString>
#include <optional>

class RodaCoordinator;

// Timings and analytics of each dictation: the metrics table, the end-of-recognition event and the
// "apm" events of the pipeline.
class DictationAnalytics
{
public:
    explicit DictationAnalytics(RodaCoordinator &coordinator);

    void markASRDurationIfNeeded(const QString &requestID, double recordingDuration);
    void markASRFinished(const std::optional<QString> &requestID, double at);
    std::optional<DictationMetrics> takeDictationMetrics(const QString &requestID);
    void trackEndASR(const QString &requestID, bool isSuccess, const std::optional<DictationMetrics> &metrics,
                     const std::optional<QString> &error);
    void updateEndASRRecordingDuration(const QString &requestID, std::optional<qint64> recordingDurationMs);
    // "user" or "auto-timeout" for the reason a recording ended.
    static QString analyticsTerminationType(const std::optional<QString> &reason);
    void trackDictationAPM(const QString &subEvent, const QString &requestID, const std::optional<QString> &sessionID,
                           const std::optional<QString> &error, const QMap<QString, QString> &extra = {});

private:
    RodaCoordinator &m_coordinator;
};
