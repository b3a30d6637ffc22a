#include "dictation/DeviceSwitch.h"

#include "audio/AudioCaptureController.h"
#include "audio/SystemAudioMuteController.h"
#include "core/DebugTracer.h"
#include "core/Localization.h"
#include "dictation/CapsulePresentation.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/HandsFreeLatch.h"
#include "dictation/OutcomeRecording.h"
#include "dictation/RecordingStart.h"
#include "dictation/RecordingStop.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/StreamingPreview.h"
#include "dictation/TraceText.h"
#include "overlays/CapsulePanelPresenting.h"
#include "overlays/HandsFreeToastPresenting.h"
#include "overlays/NoticeToastPresenting.h"
#include "overlays/RecordingViewModel.h"
#include "platform/WorkspaceWindows.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

#include <cerrno>
#include <csignal>

namespace {

constexpr double resumedInputCheckDelay = 6.0; // the new device may take longer to deliver audio
constexpr double deviceChangeToastDuration = 2.2;

// Whether the application's process still exists (it may belong to another user).
bool isRunning(const RunningApplication &application)
{
    if (application.processIdentifier <= 0)
        return false;
    return ::kill(application.processIdentifier, 0) == 0 || errno == EPERM;
}

} // namespace

DeviceSwitch::DeviceSwitch(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void DeviceSwitch::handleAppInputSourceChanged(const AudioInputDeviceManager::AppInputSourceChangedPayload &payload)
{
    auto &state = m_coordinator.state();
    if (!state.isRecording)
        return;
    const std::optional<QString> current = state.activeRecordingInputUID ? state.activeRecordingInputUID : payload.previousUID;
    if (current == payload.currentUID)
        return;
    state.activeRecordingInputUID = payload.currentUID;
    stopRecordingForInputDeviceChange();
}

void DeviceSwitch::stopRecordingForInputDeviceChange()
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();
    if (!state.isRecording)
        return;
    if (state.isHotkeyPressed && !state.handsFreeActive)
        state.ignoreNextHotkeyUp = true;
    m_coordinator.recordingStart().cancelPendingStartASR();
    state.activeRecordingInputUID.reset();
    state.deviceSwitchInProgress = false;
    state.shouldResumeAfterDeviceSwitch = false;
    env.audioController.setDeviceSwitching(false);
    const QString notice = localizedString(QStringLiteral("app_recording_stopped_due_to_input_device_switch"));
    if (state.activeRequestID)
        env.tracer.log(*state.activeRequestID, dictationTraceKind, QStringLiteral("recording.deviceChange"),
                       DebugTracer::Level::Warning, notice);
    m_coordinator.recordingStop().stopRecording(RecordingCompletionBehavior::inject, std::nullopt,
                                                RecordingStop::terminationDeviceSwitch, true);
    env.noticeToast.show(notice, env.capsulePanel.visibleFrame(), deviceChangeToastDuration);
}

void DeviceSwitch::handleDeviceSwitchBegin(std::optional<QString> deviceName, std::optional<RecordedClip> preservedClip)
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();
    if (!state.isRecording || state.deviceSwitchInProgress)
        return;
    state.deviceSwitchInProgress = true;
    env.audioController.setDeviceSwitching(true);
    state.shouldResumeAfterDeviceSwitch = state.handsFreeActive || state.isHotkeyPressed;
    state.deviceSwitchPendingRequestID = state.activeRequestID;
    settleDeviceSwitchPendingRequest();
    if (deviceName)
        env.logger.info(QStringLiteral("Device switch begin: ") + *deviceName);
    if (state.dictationTargetApplication && isRunning(*state.dictationTargetApplication))
        state.previousActiveApplication = state.dictationTargetApplication;
    finishDeviceSwitchSegment(std::move(preservedClip));
}

void DeviceSwitch::finishDeviceSwitchSegment(std::optional<RecordedClip> preservedClip)
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();

    state.previewTask = {};
    state.previewInFlight = false;
    DictationRequest request = m_coordinator.recordingStop().takeActiveRequest(RecordingCompletionBehavior::inject);
    if (request.sessionID.isEmpty())
        request.sessionID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    const std::optional<QString> requestID = request.requestID.isEmpty() ? std::nullopt : std::optional(request.requestID);
    env.recordingViewModel.setActiveRequestID(std::nullopt);
    state.inputBootstrapWorkItem.reset();
    // The segment is recognised by the batch, not by its stream: the stream is closed without
    // "end", so that the service does not recognise the segment a second time.
    m_coordinator.streaming().abortStreamingPreview(QStringLiteral("device_switch_segment"));

    std::optional<RecordedClip> clip = preservedClip ? std::move(preservedClip) : env.audioController.stopRecording(false);
    state.isRecording = false;
    if (!state.shouldResumeAfterDeviceSwitch)
        endHandsFreeAndMute();
    if (!clip) {
        failSegment(requestID, QStringLiteral("app_recording_stop_failed_no_audio_clip"));
        return;
    }
    const double duration = clip->duration;
    if (requestID)
        noteSegment(*requestID, request.sessionID, duration);
    if (duration < state.minimumRecordingDuration) {
        if (requestID)
            failSegment(requestID, QStringLiteral("roda_dashboard_recording_below_threshold"));
        return;
    }
    if (requestID)
        showSegmentTranscribing(*requestID);
    m_coordinator.recordingStop().startProcessing(
        state.deviceSwitchTranscriptionTask, std::move(*clip), request, m_coordinator.now(), true,
        [requestID](RodaCoordinator &coordinator) { coordinator.deviceSwitch().completeDeviceSwitchSegment(requestID); });
}

void DeviceSwitch::noteSegment(const QString &requestID, const QString &sessionID, double duration)
{
    auto &state = m_coordinator.state();
    state.pendingEndASR.insert(
        requestID, m_coordinator.recordingStop().makeEndASRContext(requestID, sessionID, RecordingStop::terminationDeviceSwitch));
    m_coordinator.environment().tracer.log(
        requestID, dictationTraceKind, QStringLiteral("recording.stop"), DebugTracer::Level::Debug,
        QStringLiteral("设备切换分段结束，时长 ") + QString::asprintf("%.2f", duration) + QStringLiteral(" 秒"));
    if (auto metrics = state.dictationMetrics.find(requestID); metrics != state.dictationMetrics.end())
        metrics->recordingDuration = duration;
    m_coordinator.analytics().updateEndASRRecordingDuration(requestID, qint64(duration * 1000));
}

void DeviceSwitch::failSegment(const std::optional<QString> &requestID, const QString &failureKey)
{
    if (requestID) {
        m_coordinator.outcome().recordFailureHistory(localizedString(failureKey), requestID, std::nullopt);
        m_coordinator.state().dictationMetrics.remove(*requestID);
    }
    // Nothing will be processed, so the segment is complete now.
    completeDeviceSwitchSegment(requestID);
}

void DeviceSwitch::showSegmentTranscribing(const QString &requestID)
{
    auto &state = m_coordinator.state();
    auto &model = m_coordinator.environment().recordingViewModel;
    if (auto metrics = state.dictationMetrics.find(requestID); metrics != state.dictationMetrics.end())
        metrics->asrStartAt = m_coordinator.now();
    // A recording that goes on keeps the capsule.
    if (state.suppressedResultRequestIDs.contains(requestID))
        return;
    model.setStatus(RecordingStatus::transcribing());
    m_coordinator.presentation().appendStreamingTextSegment(RecordingPreviewSegmentStyle::committed);
    model.setPreviewText(QString());
    model.setPolishingProgress(0);
}

void DeviceSwitch::completeDeviceSwitchSegment(const std::optional<QString> &requestID)
{
    auto &state = m_coordinator.state();
    if (!requestID)
        return;
    state.suppressedResultRequestIDs.remove(*requestID);
    if (state.deviceSwitchPendingRequestID == requestID)
        state.deviceSwitchPendingRequestID.reset();
}

void DeviceSwitch::handleDeviceSwitchCompleted()
{
    auto &state = m_coordinator.state();
    if (!state.deviceSwitchInProgress)
        return;
    state.deviceSwitchInProgress = false;
    m_coordinator.environment().audioController.setDeviceSwitching(false);
    if (std::exchange(state.shouldResumeAfterDeviceSwitch, false)) {
        startRecordingSessionAfterDeviceSwitch();
        return;
    }
    settleDeviceSwitchPendingRequest();
    // A recording started by a new press during the switch keeps its capture and its mute.
    if (state.isRecording)
        return;
    m_coordinator.environment().audioController.stopEngineInternal(false);
    // The resume was called off after the segment kept the mute for it; nothing records now.
    endHandsFreeAndMute();
}

void DeviceSwitch::endForQuit()
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();
    // The capture stops recording under the dictation while it rebuilds on the new device, and
    // keeps the audio until it reports the cut; that report may come after the quit, or not at all.
    const bool cutUnreported = state.isRecording && !state.deviceSwitchInProgress && !env.audioController.isRecording();
    if (!cutUnreported && !state.deviceSwitchInProgress)
        return;
    state.isHotkeyPressed = false;
    endHandsFreeAndMute();
    state.shouldResumeAfterDeviceSwitch = false;
    if (cutUnreported)
        handleDeviceSwitchBegin(env.audioInputDeviceManager.currentInputDeviceName(), env.audioController.makeClipSnapshot());
    else
        settleDeviceSwitchPendingRequest();
}

void DeviceSwitch::cancelDeviceSwitch()
{
    auto &state = m_coordinator.state();
    state.deviceSwitchTranscriptionTask.cancel();
    state.shouldResumeAfterDeviceSwitch = false;
    if (std::exchange(state.deviceSwitchInProgress, false))
        m_coordinator.environment().audioController.setDeviceSwitching(false);
}

void DeviceSwitch::settleDeviceSwitchPendingRequest()
{
    auto &state = m_coordinator.state();
    if (!state.deviceSwitchPendingRequestID)
        return;
    if (state.shouldResumeAfterDeviceSwitch)
        state.suppressedResultRequestIDs.insert(*state.deviceSwitchPendingRequestID);
    else
        state.suppressedResultRequestIDs.remove(*state.deviceSwitchPendingRequestID);
}

void DeviceSwitch::startRecordingSessionAfterDeviceSwitch()
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();
    if (state.isRecording)
        return;
    m_coordinator.recordingStart().flushPendingStartASR();
    env.handsFreeToast.dismiss(true);
    m_coordinator.handsFree().clearCapsuleToast();
    const std::optional<RunningApplication> target = resumeTargetApplication();
    state.previousActiveApplication = target;
    state.dictationTargetApplication = target;

    const bool held = state.isHotkeyPressed;
    RecordingSessionStart start;
    start.trigger = held ? RecordingStart::triggerLongPress : RecordingStart::triggerPress;
    start.abortReason = QStringLiteral("prepare_device_switch_resume_session");
    start.traceMessage = QStringLiteral("设备切换后继续录音");
    start.inputCheckMode = QStringLiteral("device-switch");
    start.inputCheckDelay = resumedInputCheckDelay;
    start.afterCapsuleReset = [this] {
        if (m_coordinator.state().handsFreeActive)
            installHandsFreeCancelHandler();
    };
    start.afterCaptureStarted = [this, held] {
        m_coordinator.state().deviceSwitchInputRetryRemaining = held ? 2 : 1;
        m_coordinator.state().deviceSwitchInputGraceRemaining = held ? 2 : 0;
    };
    m_coordinator.recordingStart().beginRecordingSession(start);
}

std::optional<RunningApplication> DeviceSwitch::resumeTargetApplication()
{
    auto &state = m_coordinator.state();
    if (state.dictationTargetApplication && isRunning(*state.dictationTargetApplication))
        return state.dictationTargetApplication;
    std::optional<RunningApplication> front = m_coordinator.environment().workspaceWindows.frontmostApplication();
    if (front && front->processIdentifier == qint32(QCoreApplication::applicationPid()))
        return std::nullopt;
    return front;
}

void DeviceSwitch::endHandsFreeAndMute()
{
    auto &env = m_coordinator.environment();
    env.systemAudioMute.unmuteSystemAudio();
    m_coordinator.state().handsFreeActive = false;
    env.recordingViewModel.setHandsFreeActive(false, {});
}

void DeviceSwitch::installHandsFreeCancelHandler()
{
    QPointer<RodaCoordinator> coordinator(&m_coordinator);
    // The handler lives in the capsule model, which the stop replaces; the work runs queued so
    // that it never runs inside a handler being replaced.
    m_coordinator.environment().recordingViewModel.setHandsFreeActive(true, [coordinator] {
        if (!coordinator)
            return;
        QMetaObject::invokeMethod(
            coordinator.data(),
            [coordinator] {
                coordinator->handsFree().clearCapsuleToast();
                if (coordinator->state().isRecording)
                    coordinator->recordingStop().stopRecording(RecordingCompletionBehavior::toast,
                                                               QStringLiteral("免按模式手动结束"), QStringLiteral("click-stop"));
                else
                    coordinator->environment().recordingViewModel.setHandsFreeActive(false, {});
            },
            Qt::QueuedConnection);
    });
}
