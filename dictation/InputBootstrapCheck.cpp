#include "dictation/InputBootstrapCheck.h"

#include "async/Error.h"
#include "audio/AudioCaptureController.h"
#include "audio/SystemAudioMuteController.h"
#include "core/DebugTracer.h"
#include "core/Localization.h"
#include "dictation/OutcomeRecording.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/StreamingPreview.h"
#include "overlays/RecordingViewModel.h"

#include <QPointer>

namespace {

const QString deviceSwitchPrefix = QStringLiteral("device-switch");
constexpr double graceDelay = 2.0;

} // namespace

InputBootstrapCheck::InputBootstrapCheck(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void InputBootstrapCheck::scheduleInputBootstrapCheck(const QString &requestID, const QString &reason, double delay)
{
    CoordinatorState &state = m_coordinator.state();
    state.inputBootstrapWorkItem.reset();
    state.inputBootstrapWorkItem = m_coordinator.environment().scheduler->schedule(
        delay, [coordinator = QPointer<RodaCoordinator>(&m_coordinator), requestID, reason, delay] {
            if (coordinator)
                coordinator->inputBootstrapCheck().runInputBootstrapCheck(requestID, reason, delay);
        });
}

void InputBootstrapCheck::runInputBootstrapCheck(const QString &requestID, const QString &reason, double delay)
{
    CoordinatorState &state = m_coordinator.state();
    AudioCaptureController &capture = m_coordinator.environment().audioController;
    if (!state.isRecording || state.activeRequestID != requestID || capture.emittedFirstSample())
        return;
    const bool deviceSwitch = reason.startsWith(deviceSwitchPrefix);
    if (deviceSwitch && state.deviceSwitchInputRetryRemaining > 0 && restartCapture()) {
        scheduleInputBootstrapCheck(requestID, QStringLiteral("device-switch-retry"), delay);
        return;
    }
    if (deviceSwitch && state.isHotkeyPressed && state.deviceSwitchInputGraceRemaining > 0) {
        --state.deviceSwitchInputGraceRemaining;
        scheduleInputBootstrapCheck(requestID, QStringLiteral("device-switch-wait"), graceDelay);
        return;
    }
    failWithoutAudio(requestID);
}

bool InputBootstrapCheck::restartCapture()
{
    CoordinatorState &state = m_coordinator.state();
    AudioCaptureController &capture = m_coordinator.environment().audioController;
    --state.deviceSwitchInputRetryRemaining;
    capture.stopEngineInternal(false);
    state.isRecording = false;
    try {
        capture.startRecordingInternal(false);
    } catch (const async::Error &) {
        // Not retried at once: the grace rule or the failure follows.
        return false;
    }
    state.isRecording = true;
    return true;
}

void InputBootstrapCheck::failWithoutAudio(const QString &requestID)
{
    CoordinatorState &state = m_coordinator.state();
    DictationEnvironment &environment = m_coordinator.environment();
    const QString message = localizedString(QStringLiteral("app_input_device_no_audio"));
    environment.tracer.log(requestID, QStringLiteral("dictation"), QStringLiteral("recording.input.unavailable"),
                           DebugTracer::Level::Error, QStringLiteral("输入设备未返回音频"));
    m_coordinator.outcome().recordFailureHistory(message, requestID, std::nullopt);
    environment.recordingViewModel.setStatus(RecordingStatus::error(message));
    environment.audioController.cancelRecording();
    state.isRecording = false;
    state.previousActiveApplication.reset();
    environment.recordingViewModel.setActiveRequestID(std::nullopt);
    // The failure row is written here. The release that follows finds no active request and so
    // writes none of its own.
    state.activeRequestID.reset();
    state.activeRequest.reset();
    m_coordinator.streaming().abortStreamingPreview(QStringLiteral("input_device_no_audio"));
    environment.systemAudioMute.unmuteSystemAudio();
}
