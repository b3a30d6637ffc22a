#pragma once

#include "dictation/DictationMetrics.h"

#include <QMap>
#include <QString>
#include <optional>

class RodaCoordinator;

// Timings and analytics of each dictation: the metrics table, the end-of-recognition event and the
// "apm" events of the pipeline. Texts that reach an event are ids, kinds and error messages, never
// what was dictated or selected.
class DictationAnalytics
{
public:
    // The longest text an "apm" parameter carries.
    static constexpr qsizetype apmValueLimit = 160;

    explicit DictationAnalytics(RodaCoordinator &coordinator);

    void markASRDurationIfNeeded(const QString &requestID, double recordingDuration);
    // `at`: seconds on the coordinator's clock.
    void markASRFinished(const std::optional<QString> &requestID, double at);
    std::optional<DictationMetrics> takeDictationMetrics(const QString &requestID);
    void trackEndASR(const QString &requestID, bool isSuccess, const std::optional<DictationMetrics> &metrics,
                     const std::optional<QString> &error);
    void updateEndASRRecordingDuration(const QString &requestID, std::optional<qint64> recordingDurationMs);
    // "user" or "auto-timeout" for the reason a recording ended.
    static QString analyticsTerminationType(const std::optional<QString> &reason);
    void trackDictationAPM(const QString &subEvent, const QString &requestID, const std::optional<QString> &sessionID,
                           const std::optional<QString> &error, const QMap<QString, QString> &extra = {});

    // Closes the analytics of a delivered dictation (typed or shown in a toast): takes its metrics,
    // reports "dictation_pipeline_complete" and the end-of-recognition event as a success. Once
    // closed, a second call for the request reports nothing.
    void trackDeliveredDictation(const QString &requestID, const std::optional<QString> &targetApp);

private:
    RodaCoordinator &m_coordinator;
};
