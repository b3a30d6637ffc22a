#pragma once

#include "dictation/DictationFailure.h"

#include <QCoroTask>
#include <QString>

class RodaCoordinator;
struct DictationFailurePresentation;
struct ProcessingRun;

// Performs what a failed dictation leaves behind, as its presentation
// (DictationFailurePresentation) describes it: log, trace, telemetry, analytics, the release
// latency, one failure row (with the kept recording and its retry payload where the recording can
// be retried), the capsule's message and the clean-up of the dictation's fields. A request that a
// later dictation has taken over gets everything but the capsule and the fields.
class DictationFailureHandling
{
public:
    explicit DictationFailureHandling(RodaCoordinator &coordinator);

    // Suspends only for the session refresh that rejected credentials ask for.
    QCoro::Task<void> handleFailure(ProcessingRun run, DictationFailure failure);
    // A server error of the stream: its log, trace, telemetry and analytics, and the stream's
    // lost markers cleared. It ends nothing: the recording is still recognised as a whole.
    void recordServerError(const ProcessingRun &run, const DictationFailure &failure);

    // The capsule shows the message and no longer belongs to a request.
    void showDictationError(const QString &message);
    // The capsule shows the generic failure; `logLine` goes to the error log.
    void reportTranscriptionError(const QString &logLine);

private:
    void recordAnalytics(const ProcessingRun &run, const DictationFailurePresentation &presentation);
    void recordTraceAndTelemetry(const ProcessingRun &run, const DictationFailurePresentation &presentation);
    void keepForRetry(const ProcessingRun &run, const DictationFailurePresentation &presentation);
    void finishFailedDictation(const ProcessingRun &run, const DictationFailurePresentation &presentation);
    // The lost-stream marks of the dictation's own streaming session.
    void clearStreamLossMarks(const QString &sessionID);

    RodaCoordinator &m_coordinator;
};
