#pragma once

#include "ui/overlays/MeetingAction.h"

#include "overlays/MeetingOverlayState.h"

#include <QColor>
#include <QList>

#include <optional>

class RecordingViewModel;

// What the meeting overlay shows, derived from its state and the model's meeting handlers.
namespace MeetingCapsulePresentation {

// The phase's accent colour and the opacity of its tint on the glass.
QColor meetingAccent(MeetingOverlayState::Phase phase);
qreal meetingTintOpacity(MeetingOverlayState::Phase phase);
// The one line of the status row.
QString meetingPhaseText(const MeetingOverlayState &overlay);
// The stop button of a live meeting that can be stopped; none once the meeting has ended, nor
// without a stop handler.
std::optional<MeetingAction> meetingStopButton(const MeetingOverlayState &overlay, const RecordingViewModel &model);
// The buttons of a completed meeting, one per handler that is set: summary, notes, transcript,
// assistant.
QList<MeetingAction> meetingActions(const RecordingViewModel &model);

} // namespace MeetingCapsulePresentation
