#include "dictation/StreamingContext.h"

#include "dictation/RodaCoordinator.h"

StreamingContext::StreamingContext(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

ASRStreamingContextPayload StreamingContext::makeInitialStreamingContext(
    const std::optional<RunningApplication> & /*application*/) const
{
    return {};
}
