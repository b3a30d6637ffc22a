#include "dictation/RecordingStop.h"

#include "account/UserAuthManager.h"
#include "audio/AudioCaptureController.h"
#include "audio/SystemAudioMuteController.h"
#include "core/DebugTracer.h"
#include "core/Localization.h"
#include "dictation/CapsulePresentation.h"
#include "dictation/DeviceSwitch.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/OutcomeRecording.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/StreamingPreview.h"
#include "dictation/TraceText.h"
#include "dictation/TranscriptionProcessing.h"
#include "input/context/DictationContextCollector.h"
#include "overlays/CapsulePanelPresenting.h"
#include "overlays/RecordingViewModel.h"

#include <QPointer>

#include <algorithm>

namespace {

QCoro::Task<void> runProcessing(QPointer<RodaCoordinator> coordinator, RecordedClip clip, DictationRequest request,
                                double releaseTimestamp, bool skipStreamingResult, std::function<void(RodaCoordinator &)> then,
                                async::CancellationToken token)
{
    if (!coordinator)
        co_return;
    co_await coordinator->processing().processTranscription(std::move(clip), request, releaseTimestamp, skipStreamingResult,
                                                            token);
    if (coordinator && then)
        then(*coordinator);
}

} // namespace

RecordingStop::RecordingStop(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void RecordingStop::handleHotkeyUp()
{
    auto &state = m_coordinator.state();
    if (!m_coordinator.environment().authManager.state().isAuthenticated() && !state.isRecording) {
        state.isHotkeyPressed = false;
        return;
    }
    if (state.ignoreNextHotkeyUp) {
        state.ignoreNextHotkeyUp = false;
        return;
    }
    state.isHotkeyPressed = false;
    if (state.deviceSwitchInProgress) {
        state.shouldResumeAfterDeviceSwitch = state.handsFreeActive;
        m_coordinator.deviceSwitch().settleDeviceSwitchPendingRequest();
        return;
    }
    if (state.handsFreeActive)
        return;
    stopRecording(RecordingCompletionBehavior::inject, localizedString(QStringLiteral("app_recording_released_before_start")));
}

// The key may well be up already: a release reaches the coordinator only once the keyboard has
// confirmed it, a moment after the key went up, and a logout does not wait for that.
void RecordingStop::stopForQuit()
{
    auto &state = m_coordinator.state();
    // A release that still comes finds no recording of its own.
    if (state.isRecording)
        state.ignoreNextHotkeyUp = state.isHotkeyPressed;
    m_coordinator.deviceSwitch().endForQuit();
    if (state.isRecording)
        stopRecording(RecordingCompletionBehavior::inject);
}

void RecordingStop::stopRecording(RecordingCompletionBehavior behavior, std::optional<QString> message,
                                  std::optional<QString> terminationType, bool skipTapRemoval)
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();

    state.isHotkeyPressed = false;
    state.activeRecordingInputUID.reset();
    state.previewTask = {};
    state.previewInFlight = false;
    const std::optional<QString> requestID = state.activeRequestID;
    const std::optional<QString> sessionID = state.activeDictationSessionID;
    DictationRequest request = takeActiveRequest(behavior);

    const QString termination = terminationType.value_or(DictationAnalytics::analyticsTerminationType(message));
    const bool skipStreamingResult = termination == terminationDeviceSwitch;
    // The audio held for a socket that is still connecting stays: the stop below sends it before
    // "end", so a release before the socket is ready loses nothing.
    state.inputBootstrapWorkItem.reset();

    if (!state.isRecording) {
        endWithoutRecording(requestID, message);
        return;
    }

    state.isRecording = false;
    env.systemAudioMute.unmuteSystemAudio();
    state.handsFreeActive = false;
    env.recordingViewModel.setHandsFreeActive(false, {});
    if (requestID)
        state.pendingEndASR.insert(*requestID, makeEndASRContext(*requestID, sessionID, termination));

    std::optional<RecordedClip> clip = env.audioController.stopRecording(skipTapRemoval);
    if (!clip) {
        dropRecording(requestID, QStringLiteral("stop_recording_no_clip"),
                      QStringLiteral("app_recording_stop_failed_no_audio_clip"), QStringLiteral("recording.stop"),
                      DebugTracer::Level::Error, {});
        return;
    }
    // From the start of the recording: the audio heard while the hold was pending is not counted.
    const double duration = clip->duration - clip->leadIn;
    if (requestID)
        noteRecordingDuration(*requestID, duration);
    if (duration < state.minimumRecordingDuration) {
        dropRecording(requestID, QStringLiteral("stop_recording_too_short"),
                      QStringLiteral("roda_dashboard_recording_below_threshold"), QStringLiteral("recording.tooShort"),
                      DebugTracer::Level::Warning, {{QStringLiteral("duration"), secondsText(duration)}});
        return;
    }
    handOff(std::move(*clip), request, skipStreamingResult);
}

DictationRequest RecordingStop::takeActiveRequest(RecordingCompletionBehavior behavior)
{
    auto &state = m_coordinator.state();
    DictationRequest request = state.activeRequest.value_or(DictationRequest{});
    if (!state.activeRequest) {
        request.generation = state.recordingGeneration;
        request.targetApp = state.dictationTargetApplication;
    }
    request.requestID = state.activeRequestID.value_or(QString());
    request.sessionID = state.activeDictationSessionID.value_or(QString());
    request.behavior = behavior;
    state.activeRequestID.reset();
    state.activeRequest.reset();
    return request;
}

void RecordingStop::endWithoutRecording(const std::optional<QString> &requestID, const std::optional<QString> &message)
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();
    env.audioController.cancelRecording();
    m_coordinator.streaming().abortStreamingPreview(QStringLiteral("stop_recording_not_recording"));
    // A recording that ended without this stop (no audio from the input) may have muted the
    // sound; restoring is harmless when nothing is muted.
    env.systemAudioMute.unmuteSystemAudio();
    if (env.recordingViewModel.status() == RecordingStatus::idle())
        env.capsulePanel.hide(0);
    if (requestID && message) {
        env.tracer.log(*requestID, dictationTraceKind, QStringLiteral("recording.cancelled"), DebugTracer::Level::Warning,
                       *message);
        // A request whose outcome is already recorded (its failure took the metrics, e.g. the
        // input delivered no audio) gets no second failure row.
        if (state.dictationMetrics.contains(*requestID))
            m_coordinator.outcome().recordFailureHistory(*message, requestID, std::nullopt);
        state.dictationMetrics.remove(*requestID);
    }
    dropDictationIdentity();
}

void RecordingStop::dropRecording(const std::optional<QString> &requestID, const QString &abortReason, const QString &failureKey,
                                  const QString &traceStep, DebugTracer::Level level, const QMap<QString, QString> &traceExtra)
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();
    env.recordingViewModel.setStatus(RecordingStatus::idle());
    env.capsulePanel.hide(0);
    // The session was not released: it is closed with whatever it held or brought.
    m_coordinator.streaming().abortStreamingPreview(abortReason);
    if (requestID) {
        const QString failure = localizedString(failureKey);
        env.tracer.log(*requestID, dictationTraceKind, traceStep, level, failure,
                       traceExtra.isEmpty() ? std::nullopt : std::optional(traceExtra));
        m_coordinator.outcome().recordFailureHistory(failure, requestID, std::nullopt);
        state.dictationMetrics.remove(*requestID);
    }
    dropDictationIdentity();
}

void RecordingStop::noteRecordingDuration(const QString &requestID, double duration)
{
    auto &state = m_coordinator.state();
    m_coordinator.environment().tracer.log(requestID, dictationTraceKind, QStringLiteral("recording.stop"),
                                           DebugTracer::Level::Debug,
                                           QStringLiteral("录音结束，时长 ") + secondsText(duration) + QStringLiteral(" 秒"));
    if (auto metrics = state.dictationMetrics.find(requestID); metrics != state.dictationMetrics.end())
        metrics->recordingDuration = duration;
    m_coordinator.analytics().updateEndASRRecordingDuration(requestID, qint64(duration * 1000));
}

void RecordingStop::handOff(RecordedClip clip, const DictationRequest &request, bool skipStreamingResult)
{
    auto &state = m_coordinator.state();
    auto &model = m_coordinator.environment().recordingViewModel;
    if (auto metrics = state.dictationMetrics.find(request.requestID); metrics != state.dictationMetrics.end())
        metrics->asrStartAt = m_coordinator.now();
    // Recognised by the batch rather than by its stream, a recording's stream is closed without
    // "end": the service would otherwise recognise the recording a second time.
    if (skipStreamingResult)
        m_coordinator.streaming().abortStreamingPreview(QStringLiteral("recording_stop_device_switch"));
    else
        m_coordinator.streaming().stopStreamingPreview(true, QStringLiteral("recording_stop_send_end"));
    model.setStatus(RecordingStatus::transcribing());
    m_coordinator.presentation().appendStreamingTextSegment(RecordingPreviewSegmentStyle::committed);
    model.setPreviewText(QString());
    model.setPolishingProgress(0);
    startProcessing(state.transcriptionTask, std::move(clip), request, m_coordinator.now(), skipStreamingResult);
}

EndASRAnalyticsContext RecordingStop::makeEndASRContext(const QString &requestID, const std::optional<QString> &sessionID,
                                                        const QString &terminationType)
{
    auto &state = m_coordinator.state();
    const double now = m_coordinator.now();
    EndASRAnalyticsContext context;
    context.requestID = requestID;
    context.terminationType = terminationType;
    context.endTimeMs = qint64(now * 1000);
    if (const auto metrics = state.dictationMetrics.constFind(requestID); metrics != state.dictationMetrics.constEnd()) {
        context.startTimeMs = qint64(metrics->startAt * 1000);
        context.durationMs = qint64(std::max(0.0, now - metrics->startAt) * 1000);
    }
    context.sessionID = sessionID;
    context.isFocused = m_coordinator.environment().contextCollector.hasTextInputFocus(state.previousActiveApplication);
    context.isOnboarding = state.activeOnboardingType.has_value();
    return context;
}

void RecordingStop::startProcessing(async::TaskHandle<> &slot, RecordedClip clip, DictationRequest request,
                                    double releaseTimestamp, bool skipStreamingResult,
                                    std::function<void(RodaCoordinator &)> then)
{
    auto &earlier = m_coordinator.state().earlierTranscriptionTasks;
    std::erase_if(earlier, [](const async::TaskHandle<> &task) { return !task.isActive(); });
    if (slot.isActive())
        earlier.push_back(std::move(slot));
    QPointer<RodaCoordinator> coordinator(&m_coordinator);
    slot = async::TaskHandle<>([coordinator, clip = std::move(clip), request = std::move(request), releaseTimestamp,
                                skipStreamingResult, then = std::move(then)](async::CancellationToken token) {
        return runProcessing(coordinator, clip, request, releaseTimestamp, skipStreamingResult, then, token);
    });
}

void RecordingStop::dropDictationIdentity()
{
    auto &state = m_coordinator.state();
    state.previousActiveApplication.reset();
    state.activeDictationSessionID.reset();
    state.lastStreamingSessionID.reset();
    state.activeOnboardingType.reset();
}
