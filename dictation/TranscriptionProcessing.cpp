#include "dictation/TranscriptionProcessing.h"

#include "dictation/RodaCoordinator.h"

TranscriptionProcessing::TranscriptionProcessing(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

QCoro::Task<void> TranscriptionProcessing::processTranscription(RecordedClip /*clip*/, DictationRequest /*request*/,
                                                                std::optional<double> /*releaseTimestamp*/,
                                                                bool /*skipStreamingResult*/)
{
    co_return;
}
