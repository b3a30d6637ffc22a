#include "dictation/MeetingControl.h"

#include "dictation/RodaCoordinator.h"

MeetingControl::MeetingControl(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void MeetingControl::handleMeetingPrompt(const MeetingContext & /*context*/) {}

void MeetingControl::handleMeetingEnded(const MeetingContext & /*context*/) {}

void MeetingControl::handleFnDoubleTapTrigger() {}

void MeetingControl::endMeeting(const QString & /*reason*/) {}

void MeetingControl::clearMeetingOverlayHandlers() {}

void MeetingControl::cleanUpOnStop() {}
