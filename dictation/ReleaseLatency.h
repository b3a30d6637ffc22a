#pragma once

#include <QString>
#include <optional>

class RodaCoordinator;

// The time from the key release to the result, for the trace.
class ReleaseLatency
{
public:
    explicit ReleaseLatency(RodaCoordinator &coordinator);

    void logReleaseLatency(const QString &requestID, std::optional<double> releaseTimestamp, bool success, const QString &reason);

private:
    RodaCoordinator &m_coordinator;
};
