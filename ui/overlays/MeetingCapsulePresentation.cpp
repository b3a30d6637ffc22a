#include "ui/overlays/MeetingCapsulePresentation.h"

#include "ui/overlays/RecordingPalette.h"
#include "ui/overlays/SingleLineText.h"

#include "core/Localization.h"
#include "overlays/RecordingViewModel.h"

namespace MeetingCapsulePresentation {

using Phase = MeetingOverlayState::Phase;

QColor meetingAccent(Phase phase)
{
    switch (phase) {
    case Phase::connecting:
        return RecordingPalette::blue();
    case Phase::streaming:
        return RecordingPalette::sky();
    case Phase::summarizing:
        return RecordingPalette::violet();
    case Phase::completed:
        return RecordingPalette::green();
    case Phase::stopped:
        return RecordingPalette::grey();
    case Phase::error:
        return RecordingPalette::red();
    }
    return RecordingPalette::grey();
}

qreal meetingTintOpacity(Phase phase)
{
    switch (phase) {
    case Phase::connecting:
    case Phase::completed:
        return 0.064;
    case Phase::streaming:
        return 0.072;
    case Phase::summarizing:
        return 0.076;
    case Phase::stopped:
        return 0.048;
    case Phase::error:
        return 0.068;
    }
    return 0.064;
}

QString meetingPhaseText(const MeetingOverlayState &overlay)
{
    if (overlay.phase == Phase::streaming && overlay.secondaryText) {
        const QString secondary = overlay.secondaryText->trimmed();
        if (!secondary.isEmpty())
            return singleLineText(secondary);
    }
    if (!overlay.primaryText.isEmpty())
        return singleLineText(overlay.primaryText);
    switch (overlay.phase) {
    case Phase::connecting:
    case Phase::streaming:
        return localizedString(QStringLiteral("recording_status_meeting_realtime"));
    case Phase::summarizing:
        return localizedString(QStringLiteral("recording_status_meeting_summarizing"));
    case Phase::completed:
        return localizedString(QStringLiteral("recording_status_meeting_completed"));
    case Phase::stopped:
        return localizedString(QStringLiteral("recording_status_meeting_stopped"));
    case Phase::error:
        return localizedString(QStringLiteral("recording_status_meeting_failed"));
    }
    return QString();
}

std::optional<MeetingAction> meetingStopButton(const MeetingOverlayState &overlay, const RecordingViewModel &model)
{
    if (!overlay.isLive() || !model.meetingStopHandler)
        return std::nullopt;
    return MeetingAction{QUuid::createUuid(), QStringLiteral("stop.fill"),
                         localizedString(QStringLiteral("recording_status_meeting_stop_help")), model.meetingStopHandler};
}

QList<MeetingAction> meetingActions(const RecordingViewModel &model)
{
    const struct
    {
        const RecordingViewModel::Handler &handler;
        QString symbol;
        QString title;
    } buttons[] = {
        {model.meetingOpenSummaryHandler, QStringLiteral("doc.text.magnifyingglass"),
         localizedString(QStringLiteral("recording_status_meeting_action_summary"))},
        {model.meetingOpenNotesHandler, QStringLiteral("note.text"), QStringLiteral("Notes")},
        {model.meetingOpenTranscriptHandler, QStringLiteral("text.justify.left"),
         localizedString(QStringLiteral("recording_status_meeting_action_transcript"))},
        {model.meetingChatHandler, QStringLiteral("ellipsis.bubble.fill"),
         localizedString(QStringLiteral("recording_status_meeting_action_assistant"))},
    };
    QList<MeetingAction> actions;
    for (const auto &button : buttons) {
        if (button.handler)
            actions.append({QUuid::createUuid(), button.symbol, button.title, button.handler});
    }
    return actions;
}

} // namespace MeetingCapsulePresentation
