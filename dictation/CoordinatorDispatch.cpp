// How the events of the shortcuts, the capture and the meeting monitor reach the coordinator.
#include "dictation/RodaCoordinator.h"

#include "audio/AudioCaptureController.h"
#include "audio/AudioInputDeviceManager.h"
#include "core/DebugTracer.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "dictation/CapsulePresentation.h"
#include "dictation/DeviceSwitch.h"
#include "dictation/MeetingControl.h"
#include "dictation/OutcomeRecording.h"
#include "dictation/RecordingStart.h"
#include "dictation/RecordingStop.h"
#include "dictation/RetryOperations.h"
#include "dictation/StreamingPreview.h"
#include "input/hotkeys/HotkeyManager.h"
#include "meeting/MeetingMonitor.h"
#include "overlays/RecordingViewModel.h"

#include <QPointer>
#include <QThread>

#include <algorithm>

namespace {

// Runs `work` on the coordinator in a later turn of its event loop, whatever thread the event came
// from; nothing happens once the coordinator is gone. Events posted this way are handled in the
// order they arrived.
template<typename Work>
void post(const QPointer<RodaCoordinator> &coordinator, Work work)
{
    RodaCoordinator *target = coordinator.data();
    if (!target)
        return;
    QMetaObject::invokeMethod(
        target,
        [coordinator, work = std::move(work)]() mutable {
            if (coordinator)
                work(*coordinator);
        },
        Qt::QueuedConnection);
}

// Runs `work` at once when the event arrives on the coordinator's thread, else posts it. Audio
// chunks take this road: the capture hands over the last chunks of a recording while it stops,
// and they must reach the stream before the stop that follows sends "end".
template<typename Work>
void runOrPost(const QPointer<RodaCoordinator> &coordinator, Work work)
{
    if (coordinator && QThread::currentThread() == coordinator->thread()) {
        work(*coordinator);
        return;
    }
    post(coordinator, std::move(work));
}

// Posts a shortcut event that may start a recording or open the microphone: once the quit has
// begun it does nothing, also when it was posted before.
template<typename Work>
void postOpening(const QPointer<RodaCoordinator> &coordinator, Work work)
{
    post(coordinator, [work = std::move(work)](RodaCoordinator &target) mutable {
        if (!target.isQuitting())
            work(target);
    });
}

} // namespace

void RodaCoordinator::installCaptureCallbacks()
{
    AudioCaptureController &capture = m_environment.audioController;
    const QPointer<RodaCoordinator> self(this);
    capture.onMeteringUpdate = [self](float level) {
        if (!self)
            return;
        const float shown = std::min(std::max(level * 4, 0.0f), 1.0f);
        post(self, [shown](RodaCoordinator &coordinator) { coordinator.m_environment.recordingViewModel.setMeterLevel(shown); });
    };
    capture.onSpeechBegan = [self] { post(self, [](RodaCoordinator &coordinator) { coordinator.handleSpeechBegan(); }); };
    capture.onSpeechEnded = [self] { post(self, [](RodaCoordinator &coordinator) { coordinator.handleSpeechEnded(); }); };
    capture.onFirstSample = [self] { post(self, [](RodaCoordinator &coordinator) { coordinator.handleFirstSample(); }); };
    capture.onPCMChunk = [self](const QByteArray &chunk) {
        runOrPost(self, [chunk](RodaCoordinator &coordinator) { coordinator.m_streaming->forwardPCMChunk(chunk); });
    };
    // Reported from the capture's configuration handling, which runs on the main thread.
    capture.onDeviceChanged = [self](const std::optional<QString> &deviceName) {
        runOrPost(self, [deviceName](RodaCoordinator &coordinator) { coordinator.handleDeviceChanged(deviceName); });
    };
    capture.onDeviceSwitchCompleted = [self] {
        post(self, [](RodaCoordinator &coordinator) { coordinator.m_deviceSwitch->handleDeviceSwitchCompleted(); });
    };
    // The capture clears its switching flag right after it reports the interruption, so the flag is
    // read here, with the event, not when the handler runs; so is the recording it belongs to.
    capture.onRecordingInterrupted = [self, &capture](const std::optional<RecordedClip> &clip) {
        const bool switching = capture.isDeviceSwitching();
        const quint64 generation = self ? self->m_state.recordingGeneration : 0;
        post(self, [clip, switching, generation](RodaCoordinator &coordinator) {
            coordinator.handleRecordingInterrupted(clip, switching, generation);
        });
    };
}

void RodaCoordinator::installShortcutCallbacks()
{
    HotkeyManager &hotkeys = m_environment.hotkeyManager;
    const QPointer<RodaCoordinator> self(this);
    hotkeys.onKeyDown = [self] {
        postOpening(self, [](RodaCoordinator &coordinator) {
            coordinator.m_recordingStart->handleHotkeyDown(true);
            // A key-down that started no recording (signed out, no microphone, one already running,
            // a failed start) closes the microphone now rather than at the release.
            coordinator.m_environment.audioController.dropPendingHold();
        });
    };
    hotkeys.onKeyUp = [self] {
        post(self, [](RodaCoordinator &coordinator) {
            coordinator.m_recordingStop->handleHotkeyUp();
            // A press that started no recording leaves nothing open.
            coordinator.m_environment.audioController.dropPendingHold();
        });
    };
    // The microphone opens at the press, so that the first word is heard while the hold is
    // recognised; a tap or a combination drops what it heard.
    hotkeys.onHoldPending = [self] {
        postOpening(self, [](RodaCoordinator &coordinator) { coordinator.m_environment.audioController.openForPendingHold(); });
    };
    hotkeys.onHoldDropped = [self] {
        post(self, [](RodaCoordinator &coordinator) { coordinator.m_environment.audioController.dropPendingHold(); });
    };
    hotkeys.onFnDoubleTap = [self] {
        post(self, [](RodaCoordinator &coordinator) { coordinator.m_meetingControl->handleFnDoubleTapTrigger(); });
    };
    hotkeys.onHandsFreeShortcut = [self] {
        postOpening(self, [](RodaCoordinator &coordinator) { coordinator.m_recordingStart->handleHandsFreeHotkey(); });
    };
}

void RodaCoordinator::installMeetingCallbacks()
{
    MeetingMonitor &monitor = m_environment.meetingMonitor;
    const QPointer<RodaCoordinator> self(this);
    monitor.onPrompt = [self](const MeetingContext &context) {
        post(self, [context](RodaCoordinator &coordinator) { coordinator.m_meetingControl->handleMeetingPrompt(context); });
    };
    monitor.onMeetingEnded = [self](const MeetingContext &context) {
        post(self, [context](RodaCoordinator &coordinator) { coordinator.m_meetingControl->handleMeetingEnded(context); });
    };
}

void RodaCoordinator::handleSpeechBegan()
{
    m_environment.recordingViewModel.setStatus(RecordingStatus::listening());
}

void RodaCoordinator::handleSpeechEnded()
{
    RecordingViewModel &capsule = m_environment.recordingViewModel;
    if (capsule.status().kind == RecordingStatus::Kind::listening)
        capsule.setStatus(RecordingStatus::transcribing());
    m_presentation->restyleStreamingPreview(RecordingPreviewSegmentStyle::committed);
}

void RodaCoordinator::handleFirstSample()
{
    if (m_state.activeRequestID)
        m_environment.tracer.log(*m_state.activeRequestID, QStringLiteral("dictation"), QStringLiteral("recording.firstSample"),
                                 DebugTracer::Level::Debug, QStringLiteral("检测到首帧音频"));
}

void RodaCoordinator::handleDeviceChanged(const std::optional<QString> &deviceName)
{
    const QString name = deviceName.value_or(QStringLiteral("未知设备"));
    m_environment.logger.info(QStringLiteral("Audio config changed: ") + name);
    if (m_state.activeRequestID)
        m_environment.tracer.log(*m_state.activeRequestID, QStringLiteral("dictation"), QStringLiteral("recording.deviceChange"),
                                 DebugTracer::Level::Debug, QStringLiteral("音频设备变化：") + name);
}

void RodaCoordinator::handleRecordingInterrupted(const std::optional<RecordedClip> &clip, bool captureWasSwitching,
                                                 quint64 generation)
{
    // A recording started since the event is not the one that was cut.
    const bool recording = m_state.isRecording && generation == m_state.recordingGeneration;
    if (captureWasSwitching && recording && !m_state.deviceSwitchInProgress) {
        m_deviceSwitch->handleDeviceSwitchBegin(m_environment.audioInputDeviceManager.currentInputDeviceName(), clip);
        return;
    }
    if (!clip) {
        m_environment.logger.error(QStringLiteral("Recording interrupted with no preserved audio"));
        return;
    }
    m_environment.logger.info(QStringLiteral("Recording interrupted, preserved ") + QString::number(clip->duration)
                              + QStringLiteral("s of audio"));
    if (m_state.activeRequestID)
        m_environment.tracer.log(*m_state.activeRequestID, QStringLiteral("dictation"), QStringLiteral("recording.interrupted"),
                                 DebugTracer::Level::Warning,
                                 QStringLiteral("录音因设备切换中断，已保留 ") + QString::number(clip->duration, 'f', 2)
                                     + QStringLiteral(" 秒音频"));
    // A capture that resumed keeps collecting into the same recording, and a switch already being
    // handled owns its audio; otherwise these words exist nowhere else.
    if (recording && !m_state.deviceSwitchInProgress && !m_environment.audioController.isRecording())
        keepInterruptedClip(*clip);
}

// Keeps the audio of a recording that the capture ended on its own as an offline copy the user can
// retry from the history, ends the recording, and says so in the capsule.
void RodaCoordinator::keepInterruptedClip(const RecordedClip &clip)
{
    const std::optional<DictationRequest> request = m_state.activeRequest;
    const QString requestID = m_state.activeRequestID.value_or(request ? request->requestID : QString());
    const QString sessionID = m_state.activeDictationSessionID.value_or(request ? request->sessionID : QString());
    const std::optional<RunningApplication> targetApp = request ? request->targetApp : m_state.previousActiveApplication;
    const RecordingCompletionBehavior behavior = request ? request->behavior : RecordingCompletionBehavior::inject;
    const VozoZovurido settings = m_environment.settingsStore.settings();
    const bool canRequestInlinePolish = settings.enableRemotePolisher && !settings.privacyModeEnabled;
    const std::optional<QString> traceRequestID = requestID.isEmpty() ? std::nullopt : std::optional(requestID);

    // Released later, the key finds no recording and must not report one that never started.
    m_state.ignoreNextHotkeyUp = m_state.isHotkeyPressed;
    leaveRecording(QStringLiteral("recording_interrupted"));

    const std::optional<QUuid> offlineItemID = m_retry->persistRetryClip(clip, sessionID, targetApp, traceRequestID, std::nullopt,
                                                                         behavior, canRequestInlinePolish);
    // Only a kept recording is offered for a retry.
    const QString message = localizedString(offlineItemID ? QStringLiteral("app_recording_interrupted_saved_offline")
                                                          : QStringLiteral("app_recording_interrupted_not_kept"));
    const QUuid historyID = m_outcome->recordFailureHistory(message, traceRequestID, offlineItemID);
    m_retry->registerRetryPayload(historyID.isNull() ? std::nullopt : std::optional(historyID), offlineItemID, sessionID,
                                  std::nullopt, behavior, targetApp, canRequestInlinePolish);
    m_environment.recordingViewModel.setStatus(RecordingStatus::error(message));
}
