#pragma once

#include "async/TaskHandle.h"
#include "audio/RecordedClip.h"
#include "core/DebugTracer.h"
#include "dictation/DictationRequest.h"
#include "dictation/EndASRAnalyticsContext.h"
#include "dictation/RecordingCompletionBehavior.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class RodaCoordinator;

// The end of a recording and the hand-off of its clip to processing.
class RecordingStop
{
public:
    static inline const QString terminationDeviceSwitch = QStringLiteral("device-switch");

    explicit RecordingStop(RodaCoordinator &coordinator);

    void handleHotkeyUp();
    // Quitting ends a recording under way as its release would, so that what was said is
    // processed, or kept offline, like a dictation already being processed; a device switch under
    // way closes the recording it cut and resumes none.
    void stopForQuit();
    void stopRecording(RecordingCompletionBehavior behavior, std::optional<QString> message = std::nullopt,
                       std::optional<QString> terminationType = std::nullopt, bool skipTapRemoval = false);

    // The end-of-recognition context of a request whose recording ends now.
    EndASRAnalyticsContext makeEndASRContext(const QString &requestID, const std::optional<QString> &sessionID,
                                             const QString &terminationType);
    // The running recording's record, to hand on with the clip; the coordinator forgets it. Built
    // from the active fields when there is none.
    DictationRequest takeActiveRequest(RecordingCompletionBehavior behavior);
    // Starts the processing of a clip in `slot`. A processing still running there is not
    // cancelled: it moves to the earlier processings and runs to its end. `then` runs after the
    // processing returned, while the coordinator exists.
    void startProcessing(async::TaskHandle<> &slot, RecordedClip clip, DictationRequest request, double releaseTimestamp,
                         bool skipStreamingResult, std::function<void(RodaCoordinator &)> then = {});

private:
    void endWithoutRecording(const std::optional<QString> &requestID, const std::optional<QString> &message);
    // A recording that goes to no processing: capsule hidden, failure row (with a request id).
    void dropRecording(const std::optional<QString> &requestID, const QString &abortReason, const QString &failureKey,
                       const QString &traceStep, DebugTracer::Level level, const QMap<QString, QString> &traceExtra);
    void noteRecordingDuration(const QString &requestID, double duration);
    void handOff(RecordedClip clip, const DictationRequest &request, bool skipStreamingResult);
    // Clears what the stop leaves of a recording that goes to no processing. Called after its
    // failure row, which names the dictation's application.
    void dropDictationIdentity();

    RodaCoordinator &m_coordinator;
};
