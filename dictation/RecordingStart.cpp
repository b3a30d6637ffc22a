#include "dictation/RecordingStart.h"

#include "account/UserAuthManager.h"
#include "async/Error.h"
#include "audio/AudioCaptureController.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/AudioInputDevices.h"
#include "audio/SystemAudioMuteController.h"
#include "core/DebugTracer.h"
#include "core/HotkeyDescriptor.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"
#include "dictation/CapsulePresentation.h"
#include "dictation/HandsFreeLatch.h"
#include "dictation/InputBootstrapCheck.h"
#include "dictation/OutcomeRecording.h"
#include "dictation/RecordingStop.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/StreamingPreview.h"
#include "dictation/TraceText.h"
#include "input/output/TextInjector.h"
#include "overlays/CapsulePanelPresenting.h"
#include "overlays/HandsFreeToastPresenting.h"
#include "overlays/RecordingViewModel.h"
#include "platform/WorkspaceWindows.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

namespace {

constexpr double startASRHoldBack = 0.5;      // seconds a held start waits for its attribution
constexpr double normalInputCheckDelay = 3.0; // seconds until the no-audio check of a new recording
constexpr quint32 spaceKeyCode = 49;

// Lower case, hyphens kept.
QString mintSessionID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// The frontmost application, unless it is this program itself.
std::optional<RunningApplication> frontmostOtherApplication(WorkspaceWindows &windows)
{
    std::optional<RunningApplication> front = windows.frontmostApplication();
    if (front && front->processIdentifier == qint32(QCoreApplication::applicationPid()))
        return std::nullopt;
    return front;
}

} // namespace

RecordingStart::RecordingStart(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void RecordingStart::handleHotkeyDown(bool scheduleHandsFree)
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();
    const QString trigger = scheduleHandsFree ? triggerLongPress : triggerPress;
    if (!env.authManager.state().isAuthenticated()) {
        env.analytics.track(UsageAnalyticsEvent::dictationShortcutBlockedByAuth(trigger));
        state.isHotkeyPressed = false;
        return;
    }
    if (state.isRecording)
        return;
    if (availableInputDevices(env.audioDeviceSystem).isEmpty()) {
        handleNoAvailableMicrophone(scheduleHandsFree);
        return;
    }
    state.isHotkeyPressed = true;
    state.ignoreNextHotkeyUp = false;
    flushPendingStartASR();
    env.handsFreeToast.dismiss(true);
    m_coordinator.handsFree().clearCapsuleToast();
    state.handsFreeActive = false;
    env.recordingViewModel.setHandsFreeActive(false, {});
    state.activeRequestID.reset();
    state.activeRequest.reset();
    env.recordingViewModel.setActiveRequestID(std::nullopt);
    const std::optional<RunningApplication> target = frontmostOtherApplication(env.workspaceWindows);
    state.previousActiveApplication = target;
    state.dictationTargetApplication = target;

    RecordingSessionStart start;
    start.trigger = trigger;
    start.abortReason = QStringLiteral("prepare_new_recording_session");
    start.traceMessage = QStringLiteral("按下 Fn 开始录音");
    start.inputCheckMode = QStringLiteral("normal");
    start.inputCheckDelay = normalInputCheckDelay;
    beginRecordingSession(start);
}

void RecordingStart::beginRecordingSession(const RecordingSessionStart &start)
{
    resetForNewSession(start);
    StartASRAnalyticsContext context = mintDictation(start);
    const double startAt = m_coordinator.now();
    context.startTimeMs = qint64(startAt * 1000);
    try {
        m_coordinator.environment().audioController.startRecordingInternal(false);
    } catch (const async::Error &error) {
        handleStartFailure(error.localizedDescription(), context);
        return;
    } catch (const std::exception &error) {
        handleStartFailure(QString::fromUtf8(error.what()), context);
        return;
    }
    beginRecording(start, context, startAt);
}

void RecordingStart::resetForNewSession(const RecordingSessionStart &start)
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();
    auto &model = env.recordingViewModel;
    state.previewTask = {};
    state.previewInFlight = false;
    // An earlier dictation's released session keeps its own final for its own resolution.
    m_coordinator.streaming().abortStreamingPreview(start.abortReason);
    state.lastStreamingText.clear();

    model.reset();
    if (start.afterCapsuleReset)
        start.afterCapsuleReset();
    model.setStatus(RecordingStatus::listening());
    model.setPreviewSegments({});
    model.setPreviewText(QString());
    model.setStreamingText(QString());
    model.setMeterLevel(0);
    m_coordinator.presentation().refreshAudioSourcePills();
    env.capsulePanel.show();
}

StartASRAnalyticsContext RecordingStart::mintDictation(const RecordingSessionStart &start)
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();
    const std::optional<RunningApplication> &target = state.dictationTargetApplication;
    const QString targetBundleID = target ? target->bundleIdentifier.value_or(QStringLiteral("unknown"))
                                          : QStringLiteral("unknown");
    const QString requestID = DebugTracer::newRequestID();
    env.tracer.log(requestID, dictationTraceKind, QStringLiteral("start"), DebugTracer::Level::Info, start.traceMessage,
                   QMap<QString, QString>{{QStringLiteral("targetApp"), targetBundleID}});
    if (const std::optional<QString> deviceName = defaultInputDeviceName(env.audioDeviceSystem))
        env.tracer.log(requestID, dictationTraceKind, QStringLiteral("recording.device"), DebugTracer::Level::Debug,
                       QStringLiteral("当前输入设备：") + *deviceName);
    state.activeRequestID = requestID;
    env.recordingViewModel.setActiveRequestID(requestID);
    const QString sessionID = mintSessionID();
    state.activeDictationSessionID = sessionID;
    state.activeOnboardingType = m_coordinator.currentOnboardingType();
    state.lastStreamingSessionID = sessionID;

    DictationRequest request;
    request.requestID = requestID;
    request.sessionID = sessionID;
    request.generation = ++state.recordingGeneration;
    request.copiedSelection = std::make_shared<CopiedSelection>();
    request.targetApp = target;
    if (target)
        request.targetWindowTitle = env.workspaceWindows.focusedWindowTitle(target->processIdentifier);
    state.activeRequest = request;

    StartASRAnalyticsContext context;
    context.requestID = requestID;
    context.isSuccess = true;
    context.targetApp = target ? target->localizedName : std::nullopt;
    context.startType = start.trigger;
    context.shortcut = shortcutLabel(start.trigger);
    context.sessionID = sessionID;
    context.isOnboarding = state.activeOnboardingType.has_value();
    return context;
}

void RecordingStart::beginRecording(const RecordingSessionStart &start, const StartASRAnalyticsContext &context, double startAt)
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();
    state.isRecording = true;
    if (const std::optional<QString> manual = env.audioInputDeviceManager.manualSelectionUID()) {
        state.activeRecordingInputUID = manual;
    } else {
        const std::optional<AudioDeviceSystem::DeviceID> device = env.audioDeviceSystem.defaultInputDevice();
        state.activeRecordingInputUID = device ? deviceUID(env.audioDeviceSystem, *device) : std::nullopt;
    }
    m_coordinator.markNewUserHomeGuideCompletedIfNeeded();
    if (start.afterCaptureStarted)
        start.afterCaptureStarted();
    if (env.settingsStore.settings().muteOtherAudioDuringRecording)
        env.systemAudioMute.muteSystemAudio();
    // Read while the user speaks: a picture on the clipboard takes a while to read, and the copy
    // of the selection and the paste need the user's content in hand before they take it.
    env.textInjector.prepareClipboard();
    m_coordinator.streaming().startStreamingPreview(*context.sessionID, context.requestID);
    m_coordinator.inputBootstrapCheck().scheduleInputBootstrapCheck(context.requestID, start.inputCheckMode,
                                                                    start.inputCheckDelay);

    DictationMetrics metrics;
    metrics.startAt = startAt;
    state.dictationMetrics.insert(context.requestID, metrics);

    if (context.isOnboarding)
        return;
    if (start.trigger == triggerPress)
        trackStartASR(context);
    else
        holdStartASR(context);
}

void RecordingStart::handleStartFailure(const QString &description, const StartASRAnalyticsContext &context)
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();
    cancelPendingStartASR();
    env.recordingViewModel.setStatus(RecordingStatus::error(localizedString(QStringLiteral("app_unable_to_start_recording"))));
    env.logger.error(QStringLiteral("Audio start error: ") + description);
    env.tracer.log(context.requestID, dictationTraceKind, QStringLiteral("recording.start"), DebugTracer::Level::Error,
                   QStringLiteral("录音启动失败：") + description);
    m_coordinator.outcome().recordFailureHistory(localizedString(QStringLiteral("app_recording_start_failed")), context.requestID,
                                                 std::nullopt);
    env.recordingViewModel.setActiveRequestID(std::nullopt);
    state.activeRequestID.reset();
    state.activeRequest.reset();
    state.activeDictationSessionID.reset();
    state.lastStreamingSessionID.reset();
    state.activeRecordingInputUID.reset();
    state.activeOnboardingType.reset();
    if (!context.isOnboarding) {
        StartASRAnalyticsContext failed = context;
        failed.isSuccess = false;
        trackStartASR(failed);
    }
    state.dictationMetrics.remove(context.requestID);
    // A recording resumed after a device switch kept the previous recording's mute; nothing
    // records now, so the sound comes back.
    env.systemAudioMute.unmuteSystemAudio();
}

void RecordingStart::holdStartASR(StartASRAnalyticsContext context)
{
    auto &state = m_coordinator.state();
    cancelPendingStartASR();
    context.attributionDeadline = m_coordinator.now() + startASRHoldBack;
    const QString requestID = context.requestID;
    state.pendingStartASR = std::move(context);
    QPointer<RodaCoordinator> coordinator(&m_coordinator);
    state.pendingStartASRWorkItem = m_coordinator.environment().scheduler->schedule(startASRHoldBack, [coordinator, requestID] {
        if (coordinator)
            coordinator->recordingStart().emitPendingStartASR(requestID);
    });
}

void RecordingStart::handleHandsFreeHotkey()
{
    auto &state = m_coordinator.state();
    if (!m_coordinator.environment().authManager.state().isAuthenticated())
        return;
    if (state.isRecording && state.handsFreeActive) {
        m_coordinator.handsFree().clearCapsuleToast();
        m_coordinator.recordingStop().stopRecording(RecordingCompletionBehavior::inject);
    } else if (state.isRecording) {
        m_coordinator.handsFree().activateHandsFreeLatch();
    } else {
        handleHotkeyDown(false);
        if (state.isRecording)
            m_coordinator.handsFree().activateHandsFreeLatch();
    }
}

void RecordingStart::handleNoAvailableMicrophone(bool ignoreNextHotkeyUp)
{
    auto &env = m_coordinator.environment();
    auto &state = m_coordinator.state();
    auto &model = env.recordingViewModel;
    cancelPendingStartASR();
    state.isHotkeyPressed = false;
    state.ignoreNextHotkeyUp = ignoreNextHotkeyUp;
    state.handsFreeActive = false;
    env.handsFreeToast.dismiss(true);
    m_coordinator.handsFree().clearCapsuleToast();
    model.setHandsFreeActive(false, {});
    state.activeRequestID.reset();
    state.activeRequest.reset();
    model.setActiveRequestID(std::nullopt);
    state.activeDictationSessionID.reset();
    state.lastStreamingSessionID.reset();
    state.activeOnboardingType.reset();
    state.activeRecordingInputUID.reset();
    state.previousActiveApplication.reset();
    state.dictationTargetApplication.reset();
    model.reset();
    model.setStatus(RecordingStatus::error(localizedString(QStringLiteral("app_no_available_microphone_unable_to_record"))));
    m_coordinator.presentation().refreshAudioSourcePills();
    env.capsulePanel.show();
}

void RecordingStart::cancelPendingStartASR()
{
    auto &state = m_coordinator.state();
    state.pendingStartASRWorkItem.reset();
    state.pendingStartASR.reset();
}

void RecordingStart::flushPendingStartASR()
{
    auto &state = m_coordinator.state();
    if (!state.pendingStartASR)
        return;
    const StartASRAnalyticsContext context = *std::exchange(state.pendingStartASR, std::nullopt);
    state.pendingStartASRWorkItem.reset();
    if (!context.isOnboarding)
        trackStartASR(context);
}

void RecordingStart::emitPendingStartASR(const QString &requestID)
{
    auto &state = m_coordinator.state();
    if (!state.pendingStartASR || state.pendingStartASR->requestID != requestID)
        return;
    flushPendingStartASR();
}

void RecordingStart::trackStartASR(const StartASRAnalyticsContext &context)
{
    m_coordinator.environment().analytics.track(
        UsageAnalyticsEvent::startASR(context.requestID, context.isSuccess, context.startTimeMs, context.targetApp,
                                      context.startType, context.shortcut, context.sessionID));
}

std::optional<QString> RecordingStart::shortcutLabel(const QString &trigger) const
{
    return shortcutLabel(trigger, m_coordinator.environment().settingsStore.settings());
}

std::optional<QString> RecordingStart::shortcutLabel(const QString &trigger, const VozoZovurido &settings)
{
    const auto nonEmpty = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); };
    if (trigger == triggerPress)
        return nonEmpty(settings.handsFreeHotkey.displayString());
    const HotkeyDescriptor hotkey = settings.hotkey;
    if (hotkey.isDisabled())
        return std::nullopt;
    if (hotkey == HotkeyDescriptor::fnKey()) {
        if (settings.useFnLongPress)
            return QStringLiteral("Fn");
        return HotkeyDescriptor{spaceKeyCode, HotkeyDescriptor::controlFlag}.displayString();
    }
    const QString display = hotkey.displayString();
    if (settings.useFnLongPress)
        return display.isEmpty() ? QStringLiteral("Fn") : QStringLiteral("Fn / ") + display;
    return nonEmpty(display);
}
