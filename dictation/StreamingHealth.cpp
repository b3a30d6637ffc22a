#include "dictation/StreamingHealth.h"

#include "dictation/RodaCoordinator.h"

StreamingHealth::StreamingHealth(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void StreamingHealth::handleStreamingHeartbeat(double /*at*/, const QString & /*sessionID*/) {}

void StreamingHealth::handleStreamingServerError(const ASRStreamingServerError & /*error*/, const QString & /*sessionID*/,
                                                 const QString & /*requestID*/)
{
}

void StreamingHealth::handleStreamingHeartbeatFailure(const QString & /*sessionID*/, const QString & /*requestID*/) {}
