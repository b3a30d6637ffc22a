#include "settings/SettingsViewModel.h"

#include "settings/HotkeyRules.h"
#include "settings/HotwordText.h"
#include "settings/StartupSilentHomeExperimentProviding.h"

#include "audio/AudioInputDeviceManager.h"
#include "audio/AudioInputDevices.h"
#include "core/Localization.h"
#include "core/NotificationCenter.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "input/hotkeys/HotkeyManager.h"

#include <cmath>

namespace {

constexpr double delayTolerance = 0.0001;

} // namespace

SettingsViewModel::SettingsViewModel(Services services, RodaLogger logger, QObject *parent)
    : QObject(parent)
    , m_settingsStore(services.settingsStore)
    , m_hotkeyManager(services.hotkeyManager)
    , m_inputDeviceManager(services.inputDeviceManager)
    , m_analyticsService(services.analyticsService)
    , m_startupSilentHomeExperimentService(services.startupSilentHomeExperimentService)
    , m_userPreferences(services.userPreferences)
    , m_personaCoordinator(services.personaCoordinator)
    , m_personaSelectionService(services.personaSelectionService)
    , m_logger(std::move(logger))
{
    loadFromStore();
    // The store hands its current record to a new subscriber as well: queued, like every later one.
    const VozoZovurido current = m_settingsStore.settings();
    QMetaObject::invokeMethod(
        this, [this, current] { applyStoreSettings(current); }, Qt::QueuedConnection);
    connect(&m_settingsStore, &SettingsStore::settingsChanged, this, &SettingsViewModel::applyStoreSettings,
            Qt::QueuedConnection);
    connect(&m_hotkeyManager, &HotkeyManager::handsFreeHotkeyUnavailable, this, [this](const HotkeyDescriptor &descriptor) {
        // A report about a shortcut the user has since replaced says nothing about the new one.
        if (descriptor == m_handsFreeHotkeyDescriptor)
            assign(
                m_handsFreeHotkeyRegistrationError,
                std::optional<QString>(localizedFormat(
                    QStringLiteral("settings_viewmodel_hotkey_registration_failed_detail_format"), {descriptor.displayString()})),
                Property::HandsFreeHotkeyRegistrationError);
    });
    NotificationCenter::defaultCenter().observe(StartupSilentHomeExperimentProviding::updatedNotification, this,
                                                [this](const QVariantMap &) { handleSilentHomeExperimentUpdate(); });
}

SettingsViewModel::~SettingsViewModel() = default;

void SettingsViewModel::loadFromStore()
{
    const VozoZovurido stored = m_settingsStore.settings();
    m_privacyModeEnabled = stored.privacyModeEnabled;
    m_hotkeyDescription = HotkeyRules::hotkeyDescription(stored.hotkey, stored.useFnLongPress);
    m_hotkeyDescriptor = stored.hotkey;
    m_handsFreeHotkeyDescriptor = stored.handsFreeHotkey;
    m_autoCapitalize = stored.autoCapitalize;
    m_useSmartPunctuation = stored.useSmartPunctuation;
    m_polisherTemperature = stored.polisherTemperature;
    m_polisherMaxTokens = double(stored.polisherMaxTokens);
    m_polisherHotwordsText = HotwordText::join(stored.polisherHotwords);
    m_hotwordReplacements = stored.hotwordReplacements;
    m_hotwordUsedCount = m_settingsStore.hotwordUsedCount();
    m_hotwordMaxCount = m_settingsStore.hotwordMaxCount();
    m_autoHotwordLearningEnabled = stored.autoHotwordLearningEnabled;
    m_personaHotkeySwitchEnabled = stored.personaHotkeySwitchEnabled.value_or(true);
    m_enableRemotePolisher = stored.enableRemotePolisher;
    m_polisherBaseInstruction = stored.polisherBaseInstruction;
    m_voiceCommandSystemInstruction = stored.voiceCommandSystemInstruction;
    m_polisherCustomInstruction = stored.polisherCustomInstruction;
    m_useFnLongPress = stored.useFnLongPress;
    m_fnHoldActivationDelay = stored.fnHoldActivationDelay;
    m_minimumRecordingDuration = stored.minimumRecordingDuration;
    m_previewRefreshInterval = stored.previewRefreshInterval;
    m_preferredAudioInput = stored.preferredAudioInput;
    m_selectedInputDeviceUID = stored.selectedInputDeviceUID;
    m_availableInputDevices = ::availableInputDevices(m_inputDeviceManager.deviceSystem());
    m_autoSelectExternalMic = stored.autoSelectExternalMic.value_or(true);
    m_muteOtherAudioDuringRecording = stored.muteOtherAudioDuringRecording;
    m_streamingPreviewMode = stored.streamingPreviewMode;
    m_preferWebsocketDictation = stored.preferWebsocketDictation;
    m_launchAtLogin = stored.launchAtLogin;
    m_suppressHomeOnAutoLaunch = stored.suppressHomeOnAutoLaunch.value_or(false);
    m_showAppInDock = stored.showAppInDock;
    m_meetingPromptCooldown = stored.meetingPromptCooldown;
    m_enableVoiceAgent = stored.enableVoiceAgent;
    m_agentUndoWindow = stored.agentUndoWindow;
    m_agentRequireConfirmation = stored.agentRequireConfirmationForDangerousActions;
    m_personas = stored.personas;
    m_activePersonaID = stored.activePersonaID;
    const PersonaConfig active = m_settingsStore.activePersona();
    m_personaEditorName = active.name;
    m_personaEditorSymbol = active.symbolName;
    m_personaEditorStyle = active.styleInstruction;
    m_personaEditorIsBuiltin = active.isBuiltinPersona();
    m_pageBaseline = stored;
    m_pageBaseline.suppressHomeOnAutoLaunch = m_suppressHomeOnAutoLaunch;
    m_pageBaseline.personaHotkeySwitchEnabled = m_personaHotkeySwitchEnabled;
}

void SettingsViewModel::applyStoreSettings(const VozoZovurido &incoming)
{
    const bool wasEditingDraft = m_isEditingDraftPersona;
    const bool keepEdits = shouldKeepPersonaEditorEdits(m_activePersonaID, incoming.activePersonaID);
    if (wasEditingDraft)
        syncDraftPersonaFromEditor();
    if (m_personas != incoming.personas) {
        assign(m_personas, personasPreservingDraft(incoming.personas), Property::Personas);
        m_mirrorLogger.info(QStringLiteral("SettingsViewModel personas updated count=%1").arg(incoming.personas.size()));
    }
    assign(m_activePersonaID, incoming.activePersonaID, Property::ActivePersonaID);
    if (assign(m_hotwordReplacements, incoming.hotwordReplacements, Property::HotwordReplacements))
        m_mirrorLogger.info(
            QStringLiteral("SettingsViewModel hotwordReplacements updated count=%1").arg(incoming.hotwordReplacements.size()));
    assign(m_hotwordUsedCount, m_settingsStore.hotwordUsedCount(), Property::HotwordUsedCount);
    assign(m_hotwordMaxCount, m_settingsStore.hotwordMaxCount(), Property::HotwordMaxCount);
    applyStoredHotkeys(incoming);
    if (assign(m_polisherHotwordsText, HotwordText::join(incoming.polisherHotwords), Property::PolisherHotwordsText))
        m_pageBaseline.polisherHotwords = incoming.polisherHotwords;
    applyStoredFlags(incoming);
    if (m_meetingFeaturesSuspended) {
        assign(m_enableMeetingDetection, false, Property::EnableMeetingDetection);
        assign(m_autoGenerateMeetingSummary, false, Property::AutoGenerateMeetingSummary);
        assign(m_autoGenerateMeetingNotes, false, Property::AutoGenerateMeetingNotes);
    }
    refreshPersonaEditor(incoming, wasEditingDraft, keepEdits);
}

void SettingsViewModel::applyStoredHotkeys(const VozoZovurido &incoming)
{
    if (m_hotkeyDescriptor != incoming.hotkey || m_useFnLongPress != incoming.useFnLongPress) {
        assign(m_hotkeyDescriptor, incoming.hotkey, Property::HotkeyDescriptor);
        assign(m_hotkeyDescription, HotkeyRules::hotkeyDescription(incoming.hotkey, incoming.useFnLongPress),
               Property::HotkeyDescription);
    }
    assign(m_handsFreeHotkeyDescriptor, incoming.handsFreeHotkey, Property::HandsFreeHotkeyDescriptor);
}

void SettingsViewModel::applyStoredFlags(const VozoZovurido &incoming)
{
    // What the store now holds is what the page shows, so save() does not write these back.
    m_pageBaseline.launchAtLogin = incoming.launchAtLogin;
    m_pageBaseline.suppressHomeOnAutoLaunch = incoming.suppressHomeOnAutoLaunch.value_or(false);
    m_pageBaseline.showAppInDock = incoming.showAppInDock;
    m_pageBaseline.preferWebsocketDictation = incoming.preferWebsocketDictation;
    m_pageBaseline.useFnLongPress = incoming.useFnLongPress;
    m_pageBaseline.autoHotwordLearningEnabled = incoming.autoHotwordLearningEnabled;
    m_pageBaseline.personaHotkeySwitchEnabled = incoming.personaHotkeySwitchEnabled.value_or(true);
    assign(m_launchAtLogin, incoming.launchAtLogin, Property::LaunchAtLogin);
    assign(m_suppressHomeOnAutoLaunch, incoming.suppressHomeOnAutoLaunch.value_or(false), Property::SuppressHomeOnAutoLaunch);
    assign(m_showAppInDock, incoming.showAppInDock, Property::ShowAppInDock);
    assign(m_preferWebsocketDictation, incoming.preferWebsocketDictation, Property::PreferWebsocketDictation);
    assign(m_useFnLongPress, incoming.useFnLongPress, Property::UseFnLongPress);
    assign(m_autoHotwordLearningEnabled, incoming.autoHotwordLearningEnabled, Property::AutoHotwordLearningEnabled);
    assign(m_personaHotkeySwitchEnabled, incoming.personaHotkeySwitchEnabled.value_or(true),
           Property::PersonaHotkeySwitchEnabled);
    if (std::abs(m_fnHoldActivationDelay - incoming.fnHoldActivationDelay) > delayTolerance) {
        m_pageBaseline.fnHoldActivationDelay = incoming.fnHoldActivationDelay;
        assign(m_fnHoldActivationDelay, incoming.fnHoldActivationDelay, Property::FnHoldActivationDelay);
    }
    assign(m_selectedInputDeviceUID, incoming.selectedInputDeviceUID, Property::SelectedInputDeviceUID);
    assign(m_autoSelectExternalMic, incoming.autoSelectExternalMic.value_or(true), Property::AutoSelectExternalMic);
}

void SettingsViewModel::handleSilentHomeExperimentUpdate()
{
    assign(m_silentHomeExperimentEnabled, true, Property::SilentHomeExperimentEnabled);
}

// Values of the settings page, kept until save().

void SettingsViewModel::setPrivacyModeEnabled(bool enabled)
{
    assign(m_privacyModeEnabled, enabled, Property::PrivacyModeEnabled);
}

void SettingsViewModel::setAutoCapitalize(bool enabled)
{
    assign(m_autoCapitalize, enabled, Property::AutoCapitalize);
}

void SettingsViewModel::setUseSmartPunctuation(bool enabled)
{
    assign(m_useSmartPunctuation, enabled, Property::UseSmartPunctuation);
}

void SettingsViewModel::setFnHoldActivationDelay(double seconds)
{
    assign(m_fnHoldActivationDelay, seconds, Property::FnHoldActivationDelay);
}

void SettingsViewModel::setMinimumRecordingDuration(double seconds)
{
    assign(m_minimumRecordingDuration, seconds, Property::MinimumRecordingDuration);
}

void SettingsViewModel::setPreviewRefreshInterval(double seconds)
{
    assign(m_previewRefreshInterval, seconds, Property::PreviewRefreshInterval);
}

void SettingsViewModel::setEnableMeetingDetection(bool enabled)
{
    assign(m_enableMeetingDetection, enabled, Property::EnableMeetingDetection);
}

void SettingsViewModel::setEnableVoiceAgent(bool enabled)
{
    assign(m_enableVoiceAgent, enabled, Property::EnableVoiceAgent);
}

void SettingsViewModel::setPolisherHotwordsText(const QString &text)
{
    assign(m_polisherHotwordsText, text, Property::PolisherHotwordsText);
}

// Write-through toggles.

void SettingsViewModel::setLaunchAtLogin(bool enabled)
{
    if (!assign(m_launchAtLogin, enabled, Property::LaunchAtLogin))
        return;
    m_settingsStore.update([enabled](VozoZovurido &record) { record.launchAtLogin = enabled; });
    m_analyticsService.track(UsageAnalyticsEvent::autostartToggle(enabled));
}

void SettingsViewModel::setSuppressHomeOnAutoLaunch(bool enabled)
{
    const bool previous = m_suppressHomeOnAutoLaunch;
    if (!assign(m_suppressHomeOnAutoLaunch, enabled, Property::SuppressHomeOnAutoLaunch))
        return;
    m_settingsStore.update([enabled](VozoZovurido &record) { record.suppressHomeOnAutoLaunch = enabled; });
    m_analyticsService.track(UsageAnalyticsEvent::restartShowHomepageToggle(previous, enabled));
}

void SettingsViewModel::setShowAppInDock(bool enabled)
{
    assign(m_showAppInDock, enabled, Property::ShowAppInDock);
    m_settingsStore.update([enabled](VozoZovurido &record) { record.showAppInDock = enabled; });
}

void SettingsViewModel::setMuteOtherAudioDuringRecording(bool enabled)
{
    assign(m_muteOtherAudioDuringRecording, enabled, Property::MuteOtherAudioDuringRecording);
    m_pageBaseline.muteOtherAudioDuringRecording = enabled;
    m_settingsStore.update([enabled](VozoZovurido &record) { record.muteOtherAudioDuringRecording = enabled; });
}

void SettingsViewModel::setPersonaHotkeySwitchEnabled(bool enabled)
{
    if (!assign(m_personaHotkeySwitchEnabled, enabled, Property::PersonaHotkeySwitchEnabled))
        return;
    m_settingsStore.update([enabled](VozoZovurido &record) { record.personaHotkeySwitchEnabled = enabled; });
    m_analyticsService.track(UsageAnalyticsEvent::personaShortcutToggle(enabled));
}

#include "moc_SettingsViewModel.cpp"
