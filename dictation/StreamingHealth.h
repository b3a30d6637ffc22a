#pragma once

#include "speech/ASRStreamingServerError.h"

#include <QString>

class RodaCoordinator;

// Heartbeats and server errors of the streaming session: the time of the last heartbeat, the
// server error of each session and the mark of a session whose heartbeat was lost, which the
// processing of a released recording reads to choose its fallback. A server error or a lost
// heartbeat also closes the session.
class StreamingHealth
{
public:
    explicit StreamingHealth(RodaCoordinator &coordinator);

    // `at` is on the coordinator's clock.
    void handleStreamingHeartbeat(double at, const QString &sessionID);
    void handleStreamingServerError(const ASRStreamingServerError &error, const QString &sessionID, const QString &requestID);
    void handleStreamingHeartbeatFailure(const QString &sessionID, const QString &requestID);

    // The error's message trimmed, or the localised "try later" text when it has none.
    static QString displayMessage(const ASRStreamingServerError &error);

private:
    void clearHeartbeatOf(const QString &sessionID);

    RodaCoordinator &m_coordinator;
};
