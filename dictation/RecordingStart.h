#pragma once

#include "core/VozoZovurido.h"
#include "dictation/StartASRAnalyticsContext.h"

#include <QString>

#include <functional>
#include <optional>

class RodaCoordinator;

// How a recording session begins once the caller has passed its checks and chosen the target
// application: from a shortcut, or resumed on a new device after a device switch.
struct RecordingSessionStart
{
    QString trigger;      // "longpress" (held shortcut) or "press" (hands-free)
    QString abortReason;  // for a streaming session that an earlier recording left open
    QString traceMessage; // of the "start" trace
    QString inputCheckMode;
    double inputCheckDelay = 0;
    std::function<void()> afterCapsuleReset;   // runs right after the capsule model is reset
    std::function<void()> afterCaptureStarted; // runs once capture runs, before system audio is muted
};

// The press of the push-to-talk or hands-free shortcut: a new dictation begins.
class RecordingStart
{
public:
    static inline const QString triggerLongPress = QStringLiteral("longpress");
    static inline const QString triggerPress = QStringLiteral("press");

    explicit RecordingStart(RodaCoordinator &coordinator);

    void handleHotkeyDown(bool scheduleHandsFree);
    void handleHandsFreeHotkey();
    void handleNoAvailableMicrophone(bool ignoreNextHotkeyUp);
    // Drops the held start-of-recognition event without sending it.
    void cancelPendingStartASR();
    // Sends the held start-of-recognition event now, if there is one.
    void flushPendingStartASR();
    // Sends the held event when it still belongs to this request.
    void emitPendingStartASR(const QString &requestID);

    // The target and capsule are prepared; shows the listening capsule, mints the dictation's
    // identity, starts capture and, when it runs, the streaming session, the input check, the
    // metrics and the start-of-recognition analytics. A capture that does not start ends in the
    // start failure (capsule error, failure row).
    void beginRecordingSession(const RecordingSessionStart &start);

    // The shortcut label analytics give a trigger, from the current settings.
    std::optional<QString> shortcutLabel(const QString &trigger) const;
    static std::optional<QString> shortcutLabel(const QString &trigger, const VozoZovurido &settings);

private:
    // Drops what an earlier recording left and shows the listening capsule.
    void resetForNewSession(const RecordingSessionStart &start);
    // The request and session ids, the dictation's record and its start-of-recognition context
    // (without its start time).
    StartASRAnalyticsContext mintDictation(const RecordingSessionStart &start);
    // Capture runs: the input in use, the mute, the stream, the input check, metrics, analytics.
    void beginRecording(const RecordingSessionStart &start, const StartASRAnalyticsContext &context, double startAt);
    void handleStartFailure(const QString &description, const StartASRAnalyticsContext &context);
    void holdStartASR(StartASRAnalyticsContext context);
    void trackStartASR(const StartASRAnalyticsContext &context);

    RodaCoordinator &m_coordinator;
};
