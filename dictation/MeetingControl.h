#pragma once

#include "meeting/MeetingContext.h"

#include <QString>

class RodaCoordinator;

// The coordinator's share of meeting transcription, which is suspended: prompts and the Fn double
// tap are logged and ignored; stop() still cleans up whatever meeting state exists.
class MeetingControl
{
public:
    explicit MeetingControl(RodaCoordinator &coordinator);

    void handleMeetingPrompt(const MeetingContext &context);
    void handleMeetingEnded(const MeetingContext &context);
    void handleFnDoubleTapTrigger();
    void endMeeting(const QString &reason);
    void clearMeetingOverlayHandlers();
    // The meeting clean-up of the coordinator's stop().
    void cleanUpOnStop();

private:
    // Writes the end line with the reason into the open transcript file, closes and drops it.
    void finishTranscript(const QString &reason);

    RodaCoordinator &m_coordinator;
};
