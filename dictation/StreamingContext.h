#pragma once

#include "platform/RunningApplication.h"
#include "speech/ASRStreamingContextPayload.h"

#include <optional>

class RodaCoordinator;

// The application context sent along the streaming session.
class StreamingContext
{
public:
    explicit StreamingContext(RodaCoordinator &coordinator);

    ASRStreamingContextPayload makeInitialStreamingContext(const std::optional<RunningApplication> &application) const;

private:
    RodaCoordinator &m_coordinator;
};
