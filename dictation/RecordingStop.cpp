#include "dictation/RecordingStop.h"

#include "dictation/RodaCoordinator.h"

RecordingStop::RecordingStop(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void RecordingStop::handleHotkeyUp() {}

void RecordingStop::stopRecording(RecordingCompletionBehavior /*behavior*/, std::optional<QString> /*message*/,
                                  std::optional<QString> /*terminationType*/, bool /*skipTapRemoval*/)
{
}
