#include "dictation/ReleaseLatency.h"

#include "dictation/RodaCoordinator.h"

ReleaseLatency::ReleaseLatency(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void ReleaseLatency::logReleaseLatency(const QString & /*requestID*/, std::optional<double> /*releaseTimestamp*/,
                                       bool /*success*/, const QString & /*reason*/)
{
}
