#pragma once

#include "speech/ASRStreamingServerError.h"

#include <QString>

class RodaCoordinator;

// Heartbeats and server errors of the streaming session.
class StreamingHealth
{
public:
    explicit StreamingHealth(RodaCoordinator &coordinator);

    void handleStreamingHeartbeat(double at, const QString &sessionID);
    void handleStreamingServerError(const ASRStreamingServerError &error, const QString &sessionID, const QString &requestID);
    void handleStreamingHeartbeatFailure(const QString &sessionID, const QString &requestID);

private:
    RodaCoordinator &m_coordinator;
};
