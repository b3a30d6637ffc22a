#include "dictation/RodaCoordinator.h"

#include "account/UserAuthManager.h"
#include "audio/AudioCaptureController.h"
#include "audio/SystemAudioMuteController.h"
#include "core/HotkeyDescriptor.h"
#include "core/Localization.h"
#include "core/NotificationCenter.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"
#include "dictation/CapsulePresentation.h"
#include "dictation/DeviceSwitch.h"
#include "dictation/DictationAnalytics.h"
#include "dictation/HandsFreeLatch.h"
#include "dictation/HttpBatchFallback.h"
#include "dictation/InputBootstrapCheck.h"
#include "dictation/LiveText.h"
#include "dictation/MeetingControl.h"
#include "dictation/OutcomeRecording.h"
#include "dictation/RecordingStart.h"
#include "dictation/RecordingStop.h"
#include "dictation/ReleaseLatency.h"
#include "dictation/ResultDelivery.h"
#include "dictation/ResultFinalizer.h"
#include "dictation/ResultResolution.h"
#include "dictation/RetryOperations.h"
#include "dictation/SelectionCommand.h"
#include "dictation/SnapshotPreview.h"
#include "dictation/StreamingContext.h"
#include "dictation/StreamingHealth.h"
#include "dictation/StreamingPreview.h"
#include "dictation/TranscriptionProcessing.h"
#include "input/hotkeys/HotkeyError.h"
#include "input/hotkeys/HotkeyManager.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "onboarding/NewUserFlags.h"
#include "onboarding/OnboardingManager.h"
#include "overlays/CapsulePanelPresenting.h"
#include "overlays/RecordingViewModel.h"
#include "services/NetworkSelector.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

std::optional<QString> signedInUserID(const UserAuthManager &authManager)
{
    const UserAuthState &state = authManager.state();
    if (!state.isAuthenticated() || !state.session)
        return std::nullopt;
    return state.session->userID;
}

// Control + Space: the push-to-talk shortcut when it is the Fn key but Fn long press is off.
constexpr HotkeyDescriptor controlSpace{49, HotkeyDescriptor::controlFlag};

} // namespace

RodaCoordinator::RodaCoordinator(DictationEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_presentation(std::make_unique<CapsulePresentation>(*this))
    , m_deviceSwitch(std::make_unique<DeviceSwitch>(*this))
    , m_analytics(std::make_unique<DictationAnalytics>(*this))
    , m_handsFree(std::make_unique<HandsFreeLatch>(*this))
    , m_httpFallback(std::make_unique<HttpBatchFallback>(*this))
    , m_inputBootstrapCheck(std::make_unique<InputBootstrapCheck>(*this))
    , m_liveText(std::make_unique<LiveText>(*this))
    , m_meetingControl(std::make_unique<MeetingControl>(*this))
    , m_outcome(std::make_unique<OutcomeRecording>(*this))
    , m_recordingStart(std::make_unique<RecordingStart>(*this))
    , m_recordingStop(std::make_unique<RecordingStop>(*this))
    , m_releaseLatency(std::make_unique<ReleaseLatency>(*this))
    , m_delivery(std::make_unique<ResultDelivery>(*this))
    , m_finalizer(std::make_unique<ResultFinalizer>(*this))
    , m_resolution(std::make_unique<ResultResolution>(*this))
    , m_retry(std::make_unique<RetryOperations>(*this))
    , m_selectionCommand(std::make_unique<SelectionCommand>(*this))
    , m_snapshotPreview(std::make_unique<SnapshotPreview>(*this))
    , m_streamingContext(std::make_unique<StreamingContext>(*this))
    , m_streamingHealth(std::make_unique<StreamingHealth>(*this))
    , m_streaming(std::make_unique<StreamingPreview>(*this))
    , m_processing(std::make_unique<TranscriptionProcessing>(*this))
{
    const VozoZovurido settings = m_environment.settingsStore.settings();
    m_state.minimumRecordingDuration = settings.minimumRecordingDuration;
    m_state.previewRefreshInterval = settings.previewRefreshInterval;
    m_state.wsOnlyDiagnostics = settings.preferWebsocketDictation;
}

RodaCoordinator::~RodaCoordinator() = default;

double RodaCoordinator::now() const
{
    return m_environment.scheduler->now();
}

void RodaCoordinator::start()
{
    m_state.userID = signedInUserID(m_environment.authManager);
    // After a device change the coordinator, not the capture, decides whether recording resumes.
    m_environment.audioController.setShouldAutoRestoreAfterDeviceChange(false);
    installCaptureCallbacks();
    installShortcutCallbacks();
    armFnDoubleTap();
    scheduleHandsFreeHotkeyUpdate();
    subscribeToSettings();
    installMeetingCallbacks();
    registerPushToTalkShortcut();
}

void RodaCoordinator::stop()
{
    // Every dictation still being processed belongs to the user who is leaving: settled now, as
    // that user's, before anything of that user may be purged. The cancelled runs and retries
    // then write nothing more.
    m_processing->settleInFlight();
    m_retry->cancelAll();
    m_state.transcriptionTask.cancel();
    for (async::TaskHandle<> &task : m_state.earlierTranscriptionTasks)
        task.cancel();
    m_deviceSwitch->cancelDeviceSwitch();
    m_state.previewTask = {};
    m_state.previewInFlight = false;
    HotkeyManager &hotkeys = m_environment.hotkeyManager;
    hotkeys.onKeyDown = nullptr;
    hotkeys.onKeyUp = nullptr;
    hotkeys.onHoldPending = nullptr;
    hotkeys.onHoldDropped = nullptr;
    m_environment.audioController.dropPendingHold();
    hotkeys.onHandsFreeShortcut = nullptr;
    // With the key-up detached, the release of a held key can no longer reach the coordinator.
    m_state.isHotkeyPressed = false;
    // The next start() subscribes again; keeping this one would deliver every change twice.
    dropSettingsSubscriptions();
    leaveRecording(QStringLiteral("coordinator_stop"));
    m_meetingControl->cleanUpOnStop();
    m_environment.scheduler->post([self = QPointer<RodaCoordinator>(this)] {
        if (self)
            self->m_environment.capsulePanel.hide(0);
    });
    m_state.userID.reset();
}

void RodaCoordinator::beginQuit()
{
    m_quitting = true;
    m_environment.audioController.dropPendingHold();
    m_recordingStop->stopForQuit();
}

bool RodaCoordinator::waitForProcessing(std::chrono::milliseconds limit)
{
    const DictationsInFlight &inFlight = m_processing->inFlight();
    if (!inFlight.hasRunsInProgress())
        return true;
    m_environment.logger.info(QStringLiteral("[Dictation] waiting for the dictations being processed"));
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &RodaCoordinator::processingRunEnded, &loop, [&loop, &inFlight] {
        if (!inFlight.hasRunsInProgress())
            loop.quit();
    });
    deadline.start(limit);
    loop.exec();
    return !inFlight.hasRunsInProgress();
}

void RodaCoordinator::handleSystemWillSleep()
{
    m_environment.logger.error(QStringLiteral("[System] sleep detected, cancelling active dictation and streaming"));
    m_state.lastReceivedWSSessionID.reset();
    m_state.lastStreamingSessionID.reset();
    m_state.activeOnboardingType.reset();
    leaveRecording(QStringLiteral("system_will_sleep"));

    RecordingViewModel &capsule = m_environment.recordingViewModel;
    capsule.setStatus(RecordingStatus::idle());
    capsule.setPreviewText(QString());
    capsule.setStreamingText(QString());
    capsule.setPreviewSegments({});
    m_environment.capsulePanel.hide(0);
}

void RodaCoordinator::handleSystemDidWake()
{
    m_environment.logger.info(QStringLiteral("[System] wake detected, clearing stale streaming state"));
    // The sleep ended every streaming session; what is left to clear is which one came last.
    m_state.lastReceivedWSSessionID.reset();
    m_state.lastStreamingSessionID.reset();
    m_wakeRouteSelection = async::TaskHandle<>([&selector = m_environment.networkSelector](async::CancellationToken token) {
        return selector.runSelectionIfNeeded(NetworkSelector::Trigger::appFocus, QStringLiteral("system_wake"), true, token);
    });
}

std::optional<QString> RodaCoordinator::currentOnboardingType() const
{
    const std::optional<QString> userID = signedInUserID(m_environment.authManager);
    if (!userID || OnboardingManager::isOnboardingCompleted(userID, m_environment.defaults))
        return std::nullopt;
    return QStringLiteral("new_user_guide");
}

void RodaCoordinator::markNewUserHomeGuideCompletedIfNeeded()
{
    const std::optional<QString> userID = signedInUserID(m_environment.authManager);
    if (!userID || !OnboardingManager::isOnboardingCompleted(userID, m_environment.defaults)
        || isNewUserHomeGuideCompleted(userID, m_environment.defaults))
        return;
    NewUserFlags::homeGuideCompleted().write(userID, true, m_environment.defaults);
    m_environment.notificationCenter.post(NotificationName::flowNewUserHomeGuideCompleted,
                                          QVariantMap{{QStringLiteral("userID"), *userID}});
}

std::optional<double> RodaCoordinator::numericValue(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const double parsed = value.toString().toDouble(&ok);
    // A timing that is not a finite number is no timing.
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

void RodaCoordinator::leaveRecording(const QString &reason)
{
    m_state.hotkeyHoldWorkItem.reset();
    m_state.inputBootstrapWorkItem.reset();
    m_state.previewTask = {};
    m_state.previewInFlight = false;
    // Every session is closed without "end" and forgotten at once, the released ones too: their
    // sockets belong to a user who may be leaving, and their dictations fall back without them.
    m_streaming->endAllSessions(reason);
    m_state.activeRequest.reset();
    m_state.activeRequestID.reset();
    m_state.activeDictationSessionID.reset();
    m_state.activeRecordingInputUID.reset();

    m_environment.audioController.cancelRecording();
    m_state.isRecording = false;
    m_state.handsFreeActive = false;
    m_environment.recordingViewModel.setHandsFreeActive(false, {});
    // Muted for the recording, so restored on every way out of it.
    m_environment.systemAudioMute.unmuteSystemAudio();
}

void RodaCoordinator::armFnDoubleTap()
{
    m_environment.scheduler->post([hotkeys = QPointer<HotkeyManager>(&m_environment.hotkeyManager)] {
        if (hotkeys)
            hotkeys->updateFnDoubleTap(true, 0.4);
    });
}

void RodaCoordinator::scheduleHandsFreeHotkeyUpdate()
{
    const HotkeyDescriptor descriptor = m_environment.settingsStore.settings().handsFreeHotkey;
    m_environment.scheduler->post([self = QPointer<RodaCoordinator>(this), descriptor] {
        if (self)
            self->m_environment.hotkeyManager.updateHandsFreeHotkey(descriptor);
    });
}

void RodaCoordinator::subscribeToSettings()
{
    // A start() after a start() keeps one subscription, not two.
    dropSettingsSubscriptions();
    m_state.subscriptions.append(connect(&m_environment.settingsStore, &SettingsStore::settingsChanged, this,
                                         [this](const VozoZovurido &settings) { applySettings(settings); }));
    applySettings(m_environment.settingsStore.settings());
}

void RodaCoordinator::dropSettingsSubscriptions()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_state.subscriptions))
        disconnect(connection);
    m_state.subscriptions.clear();
}

void RodaCoordinator::applySettings(const VozoZovurido &settings)
{
    m_state.minimumRecordingDuration = settings.minimumRecordingDuration;
    m_state.previewRefreshInterval = settings.previewRefreshInterval;
    m_state.wsOnlyDiagnostics = settings.preferWebsocketDictation;
    if (m_state.isRecording)
        m_presentation->refreshAudioSourcePills();
}

void RodaCoordinator::registerPushToTalkShortcut()
{
    m_environment.scheduler->post([self = QPointer<RodaCoordinator>(this)] {
        if (!self)
            return;
        DictationEnvironment &environment = self->m_environment;
        const VozoZovurido settings = environment.settingsStore.settings();
        HotkeyDescriptor descriptor = settings.hotkey;
        if (descriptor == HotkeyDescriptor::fnKey()) {
            if (settings.useFnLongPress) {
                // The Fn monitors watch the key; no shortcut is registered for it.
                environment.hotkeyManager.unregisterHotkey();
                return;
            }
            descriptor = controlSpace;
        } else if (descriptor.isDisabled()) {
            environment.hotkeyManager.unregisterHotkey();
            return;
        }
        try {
            environment.hotkeyManager.registerHotkey(descriptor);
        } catch (const HotkeyError &error) {
            environment.recordingViewModel.setStatus(
                RecordingStatus::error(localizedString(QStringLiteral("app_hotkey_registration_failed"))));
            environment.logger.error(QStringLiteral("Failed to register hotkey: ") + error.localizedDescription());
        }
    });
}

#include "moc_RodaCoordinator.cpp"
