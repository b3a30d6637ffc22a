#pragma once

#include "speech/ASRStreamingServerError.h"

#include <QString>

class RodaCoordinator;

// Heartbeats and server errors of the streaming sessions, each recorded in its own session: the
// time of its last heartbeat, its server error and the mark of a lost heartbeat, which the
// processing of its released recording reads to choose its fallback. A server error or a lost
// heartbeat also closes that session's socket; another session's marks are never touched.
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
    RodaCoordinator &m_coordinator;
};
