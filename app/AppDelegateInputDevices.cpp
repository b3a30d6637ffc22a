// What the microphone manager reports and asks: analytics, the capture's device, the stored
// choice, whether a switch may happen now, the user's notices and the coordinator.
#include "app/AppDelegate.h"

#include "app/AppEnvironment.h"
#include "audio/AudioCaptureController.h"
#include "audio/AudioInputDeviceManager.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"
#include "dictation/DeviceSwitch.h"
#include "dictation/RodaCoordinator.h"
#include "overlays/RecordingViewModel.h"

namespace {

using Manager = AudioInputDeviceManager;

// The notice for a refused or failed manual choice; none for a success.
std::optional<QString> noticeKey(const Manager::ManualSelectionResult &result)
{
    if (std::holds_alternative<Manager::BlockedByActiveDictation>(result))
        return QStringLiteral("app_mic_switch_blocked_during_recording");
    if (std::holds_alternative<Manager::FailedFallbackToAuto>(result))
        return QStringLiteral("app_mic_switch_failed_reverted_to_default");
    if (std::holds_alternative<Manager::NoAvailableInputDevice>(result))
        return QStringLiteral("app_no_available_microphone_connect_input");
    return std::nullopt;
}

// Reports of the manager are handled after it has finished its own step.
void onMainThreadLater(const QPointer<AppDelegate> &context, std::function<void()> work)
{
    QMetaObject::invokeMethod(context.data(), std::move(work), Qt::QueuedConnection);
}

} // namespace

void AppDelegate::wireInputDeviceHandlers(const VozoZovurido &settings)
{
    Manager &manager = *m_appEnvironment->audioInputDeviceManager;
    const std::shared_ptr<UsageAnalyticsService> analytics = m_appEnvironment->analyticsService;
    QPointer<AppDelegate> self(this);
    manager.switchMicrophoneTrackingHandler = [analytics](const Manager::SwitchMicrophoneTrackingPayload &payload) {
        analytics->track(UsageAnalyticsEvent::switchMicrophone(payload.prevMicType, payload.prevMic, payload.isSuccess,
                                                               payload.newMicType, payload.newMic));
    };
    manager.monitorMicrophoneListTrackingHandler = [analytics](const Manager::MonitorMicrophoneListTrackingPayload &payload) {
        analytics->track(UsageAnalyticsEvent::monitorMicrophoneList(payload.hasAvailableMicrophone, payload.microphoneList));
    };
    manager.appInputSelectionChangedHandler = [self](const std::optional<QString> &uid) {
        return self && self->m_appEnvironment->audioController->setPreferredInputDevice(uid);
    };
    manager.manualSelectionStateChangedHandler = [self](const std::optional<QString> &uid) {
        onMainThreadLater(self, [self, uid] {
            if (self && self->m_appEnvironment->settingsStore->settings().selectedInputDeviceUID != uid)
                self->m_appEnvironment->settingsStore->updateSelectedInputDeviceUID(uid);
        });
    };
    manager.manualSelectionSucceededHandler = [self](const std::optional<QString> &) {
        if (self && !self->m_appEnvironment->audioController->isRecording())
            self->m_appEnvironment->audioController->stopEngineInternal(false);
    };
    manager.manualSwitchAllowedChecker = [self] {
        if (!self)
            return true;
        const RecordingStatus::Kind kind = self->m_appEnvironment->recordingViewModel->status().kind;
        return kind == RecordingStatus::Kind::idle || kind == RecordingStatus::Kind::error;
    };
    manager.manualSwitchFeedbackHandler = [self](const Manager::ManualSelectionResult &result) {
        const std::optional<QString> key = noticeKey(result);
        onMainThreadLater(self, [self, key] {
            if (self && key)
                self->showNoticeToast(*key);
        });
    };
    manager.appInputSourceChangedHandler = [self](const Manager::AppInputSourceChangedPayload &payload) {
        onMainThreadLater(self, [self, payload] {
            Manager::postAppInputSourceChanged(payload);
            if (self && self->m_coordinator)
                self->m_coordinator->deviceSwitch().handleAppInputSourceChanged(payload);
        });
    };

    manager.setAutoSelectEnabled(settings.autoSelectExternalMic.value_or(true));
    // A stored microphone that is gone is forgotten rather than tried again at every start.
    if (std::holds_alternative<Manager::FailedFallbackToAuto>(
            manager.applyManualSelection(settings.selectedInputDeviceUID, false)))
        m_appEnvironment->settingsStore->updateSelectedInputDeviceUID(std::nullopt);
}
