#pragma once

#include "dictation/RecordingCompletionBehavior.h"

#include <QString>
#include <optional>

class RodaCoordinator;

// The end of a recording and the hand-off of its clip to processing.
class RecordingStop
{
public:
    explicit RecordingStop(RodaCoordinator &coordinator);

    void handleHotkeyUp();
    void stopRecording(RecordingCompletionBehavior behavior, std::optional<QString> message = std::nullopt,
                       std::optional<QString> terminationType = std::nullopt, bool skipTapRemoval = false);

private:
    RodaCoordinator &m_coordinator;
};
