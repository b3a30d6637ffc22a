#pragma once

#include "audio/RecordedClip.h"
#include "dictation/DictationRequest.h"

#include <QCoroTask>
#include <optional>

class RodaCoordinator;

// A released recording turned into a result: the streamed final, the batch fallback, a mapped
// failure or an offline copy.
class TranscriptionProcessing
{
public:
    explicit TranscriptionProcessing(RodaCoordinator &coordinator);

    QCoro::Task<void> processTranscription(RecordedClip clip, DictationRequest request, std::optional<double> releaseTimestamp,
                                           bool skipStreamingResult);

private:
    RodaCoordinator &m_coordinator;
};
