#include "dictation/MeetingControl.h"

#include "core/Localization.h"
#include "dictation/HandsFreeLatch.h"
#include "dictation/RodaCoordinator.h"
#include "meeting/MeetingSessionController.h"
#include "overlays/RecordingViewModel.h"

#include <QPointer>

#include <utility>

MeetingControl::MeetingControl(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void MeetingControl::handleMeetingPrompt(const MeetingContext & /*context*/)
{
    m_coordinator.state().meetingLogger.info(QStringLiteral("会议功能已暂停，忽略会议提示"));
}

void MeetingControl::handleMeetingEnded(const MeetingContext &context)
{
    if (!m_coordinator.state().meetingSession)
        return;
    m_coordinator.state().meetingLogger.info(QStringLiteral("会议窗口暂时离开：") + context.appName);
    m_coordinator.environment().recordingViewModel.noteMeetingWindowNotForeground();
}

void MeetingControl::handleFnDoubleTapTrigger()
{
    CoordinatorState &state = m_coordinator.state();
    if (!state.meetingRealtimeController) {
        state.meetingLogger.info(QStringLiteral("会议功能已暂停，忽略 Fn 双击触发"));
        return;
    }
    state.meetingLogger.info(QStringLiteral("Fn 双击触发停止会议转写"));
    endMeeting(localizedString(QStringLiteral("app_meeting_stop_reason_user_stop")));
}

void MeetingControl::endMeeting(const QString &reason)
{
    CoordinatorState &state = m_coordinator.state();
    RecordingViewModel &capsule = m_coordinator.environment().recordingViewModel;
    state.pendingMeetingStopReason = reason;
    if (state.meetingRealtimeController) {
        capsule.updateMeetingOverlay(
            [](MeetingOverlayState &overlay) { overlay.primaryText = localizedString(QStringLiteral("app_meeting_ending")); });
        state.meetingRealtimeController->stop();
        return;
    }
    if (!state.meetingSession)
        return;
    finishTranscript(reason);
    state.activeMeetingContext.reset();
    state.pendingMeetingStopReason.reset();
    capsule.updateMeetingOverlay([](MeetingOverlayState &overlay) {
        overlay.primaryText = localizedString(QStringLiteral("app_meeting_transcription_ended"));
    });
    state.meetingOverlayHideWorkItem = m_coordinator.environment().scheduler->schedule(
        3.0, [coordinator = QPointer<RodaCoordinator>(&m_coordinator)] {
            if (coordinator)
                coordinator->environment().recordingViewModel.setMeetingOverlay(std::nullopt);
        });
}

void MeetingControl::clearMeetingOverlayHandlers()
{
    RecordingViewModel &capsule = m_coordinator.environment().recordingViewModel;
    capsule.meetingStopHandler = nullptr;
    Q_EMIT capsule.objectWillChange();
    capsule.meetingOpenSummaryHandler = nullptr;
    capsule.meetingOpenNotesHandler = nullptr;
    capsule.meetingOpenTranscriptHandler = nullptr;
    capsule.meetingChatHandler = nullptr;
    Q_EMIT capsule.objectWillChange();
}

void MeetingControl::cleanUpOnStop()
{
    CoordinatorState &state = m_coordinator.state();
    if (const std::shared_ptr<MeetingRealtimeController> controller = std::exchange(state.meetingRealtimeController, nullptr))
        controller->cancel();
    if (state.onMeetingStateChanged)
        state.onMeetingStateChanged(false);
    state.activeMeetingContext.reset();
    state.pendingMeetingStopReason.reset();
    state.meetingOverlayHideWorkItem.reset();
    clearMeetingOverlayHandlers();

    state.lastMeetingArtifacts.reset();
    if (state.onMeetingArtifactsChanged)
        state.onMeetingArtifactsChanged(state.lastMeetingArtifacts);
    m_coordinator.environment().recordingViewModel.setMeetingOverlay(std::nullopt);
    m_coordinator.handsFree().clearCapsuleToast();
    if (state.meetingSession)
        finishTranscript(localizedString(QStringLiteral("app_meeting_stop_reason_app_stopped")));
}

void MeetingControl::finishTranscript(const QString &reason)
{
    CoordinatorState &state = m_coordinator.state();
    state.meetingSession->appendLine(QStringLiteral("> ")
                                     + localizedFormat(QStringLiteral("app_meeting_end_reason"), QVariantList{reason}));
    state.meetingSession->finish();
    state.meetingSession.reset();
}
