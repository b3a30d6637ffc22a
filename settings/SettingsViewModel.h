#pragma once

#include "audio/AudioInputDeviceInfo.h"
#include "core/HotkeyDescriptor.h"
#include "core/HotwordReplacement.h"
#include "core/PersonaConfig.h"
#include "core/RodaLogger.h"
#include "core/VozoZovurido.h"

#include <orv/OrvResult.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>

class AudioInputDeviceManager;
class HotkeyManager;
class PersonaCoordinator;
class PersonaSelectionService;
class SettingsStore;
class StartupSilentHomeExperimentProviding;
class UsageAnalyticsService;
class UserPreferenceCoordinator;

// The one model of every settings screen. It mirrors the stored settings record as plain values
// that views read, holds the persona editor and the microphone list, and writes changes back:
// toggles, the microphone choice and the hotkeys at once; the settings page's other values when
// save() runs; personas through the persona services.
//
// Every value announces a real change through changed(property); writing the value it already
// has announces nothing. The store's records reach the model on a later pass of the event loop,
// never inside the write that caused them. Main thread only. The services are owned by the
// composition root and outlive the model; the hot-word and persona services are optional.
class SettingsViewModel : public QObject
{
    Q_OBJECT

public:
    enum class Property {
        PrivacyModeEnabled,
        HotkeyDescription,
        HotkeyDescriptor,
        HandsFreeHotkeyDescriptor,
        HandsFreeHotkeyRegistrationError,
        AutoCapitalize,
        UseSmartPunctuation,
        PolisherHotwordsText,
        HotwordReplacements,
        HotwordUsedCount,
        HotwordMaxCount,
        AutoHotwordLearningEnabled,
        PersonaHotkeySwitchEnabled,
        UseFnLongPress,
        FnHoldActivationDelay,
        MinimumRecordingDuration,
        PreviewRefreshInterval,
        SelectedInputDeviceUID,
        AvailableInputDevices,
        AutoSelectExternalMic,
        MuteOtherAudioDuringRecording,
        PreferWebsocketDictation,
        LaunchAtLogin,
        SuppressHomeOnAutoLaunch,
        SilentHomeExperimentEnabled,
        ShowAppInDock,
        EnableMeetingDetection,
        EnableVoiceAgent,
        AutoGenerateMeetingSummary,
        AutoGenerateMeetingNotes,
        Personas,
        ActivePersonaID,
        PersonaEditorName,
        PersonaEditorSymbol,
        PersonaEditorStyle,
        PersonaEditorIsBuiltin,
        IsEditingDraftPersona,
        HotwordSaveError,
        HotkeyRegistrationError,
        PersonaSaveError,
        ShowPersonaDeleteConfirmation,
        PersonaOperationInFlight,
    };
    Q_ENUM(Property)

    static inline const QString draftPersonaID = QStringLiteral("__draft_persona__");
    static inline const QString undeletablePersonaID = QStringLiteral("default");
    static inline const QString defaultPersonaSymbol = QStringLiteral("person.crop.circle");
    static constexpr qsizetype personaStyleLimit = 5000;
    static constexpr qsizetype hotwordLengthLimit = 500;
    static constexpr qsizetype hotwordCountLimit = 64;

    struct Services
    {
        SettingsStore &settingsStore;
        HotkeyManager &hotkeyManager;
        AudioInputDeviceManager &inputDeviceManager;
        UsageAnalyticsService &analyticsService;
        StartupSilentHomeExperimentProviding &startupSilentHomeExperimentService;
        UserPreferenceCoordinator *userPreferences = nullptr;
        PersonaCoordinator *personaCoordinator = nullptr;
        PersonaSelectionService *personaSelectionService = nullptr;
    };

    SettingsViewModel(Services services, RodaLogger logger, QObject *parent = nullptr);
    ~SettingsViewModel() override;

    HotkeyManager &hotkeyManager() const { return m_hotkeyManager; }
    UsageAnalyticsService &analyticsService() const { return m_analyticsService; }

    // Values the settings page binds; they stay in the model until save().
    bool privacyModeEnabled() const { return m_privacyModeEnabled; }
    void setPrivacyModeEnabled(bool enabled);
    bool autoCapitalize() const { return m_autoCapitalize; }
    void setAutoCapitalize(bool enabled);
    bool useSmartPunctuation() const { return m_useSmartPunctuation; }
    void setUseSmartPunctuation(bool enabled);
    double fnHoldActivationDelay() const { return m_fnHoldActivationDelay; }
    void setFnHoldActivationDelay(double seconds);
    double minimumRecordingDuration() const { return m_minimumRecordingDuration; }
    void setMinimumRecordingDuration(double seconds);
    double previewRefreshInterval() const { return m_previewRefreshInterval; }
    void setPreviewRefreshInterval(double seconds);
    bool enableMeetingDetection() const { return m_enableMeetingDetection; }
    void setEnableMeetingDetection(bool enabled);
    bool enableVoiceAgent() const { return m_enableVoiceAgent; }
    void setEnableVoiceAgent(bool enabled);
    // The stored hot words, one per line; save() reads it back.
    const QString &polisherHotwordsText() const { return m_polisherHotwordsText; }
    void setPolisherHotwordsText(const QString &text);

    // Hotkeys (the hotkey operations below change them).
    const HotkeyDescriptor &hotkeyDescriptor() const { return m_hotkeyDescriptor; }
    const QString &hotkeyDescription() const { return m_hotkeyDescription; }
    const HotkeyDescriptor &handsFreeHotkeyDescriptor() const { return m_handsFreeHotkeyDescriptor; }
    bool useFnLongPress() const { return m_useFnLongPress; }
    const std::optional<QString> &hotkeyRegistrationError() const { return m_hotkeyRegistrationError; }
    const std::optional<QString> &handsFreeHotkeyRegistrationError() const { return m_handsFreeHotkeyRegistrationError; }

    // Mirrors and write-through values.
    const QList<HotwordReplacement> &hotwordReplacements() const { return m_hotwordReplacements; }
    qint64 hotwordUsedCount() const { return m_hotwordUsedCount; }
    qint64 hotwordMaxCount() const { return m_hotwordMaxCount; }
    const std::optional<QString> &hotwordSaveError() const { return m_hotwordSaveError; }
    bool autoHotwordLearningEnabled() const { return m_autoHotwordLearningEnabled; }
    bool personaHotkeySwitchEnabled() const { return m_personaHotkeySwitchEnabled; }
    bool preferWebsocketDictation() const { return m_preferWebsocketDictation; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool suppressHomeOnAutoLaunch() const { return m_suppressHomeOnAutoLaunch; }
    bool silentHomeExperimentEnabled() const { return m_silentHomeExperimentEnabled; }
    bool showAppInDock() const { return m_showAppInDock; }
    bool muteOtherAudioDuringRecording() const { return m_muteOtherAudioDuringRecording; }
    bool autoGenerateMeetingSummary() const { return m_autoGenerateMeetingSummary; }
    bool autoGenerateMeetingNotes() const { return m_autoGenerateMeetingNotes; }
    const std::optional<QString> &selectedInputDeviceUID() const { return m_selectedInputDeviceUID; }
    const QList<AudioInputDeviceInfo> &availableInputDevices() const { return m_availableInputDevices; }
    bool autoSelectExternalMic() const { return m_autoSelectExternalMic; }

    // Write-through toggles: each stores and persists its field at once.
    void setLaunchAtLogin(bool enabled);
    void setSuppressHomeOnAutoLaunch(bool enabled);
    void setShowAppInDock(bool enabled);
    void setMuteOtherAudioDuringRecording(bool enabled);
    void setPersonaHotkeySwitchEnabled(bool enabled);

    // Microphone: no value is the automatic choice.
    void selectInputDevice(const std::optional<QString> &uid);
    // Reloads the device list; a chosen device that is gone returns to the automatic choice.
    void refreshInputDevices();

    // Hotkeys. A refused change keeps every value and sets the row's error text; an accepted one
    // is stored at once and registered on a later pass of the event loop. A shortcut that cannot
    // be registered stays stored and shown, with the reason in the error text.
    void updateHotkey(const HotkeyDescriptor &descriptor);
    void updateHandsFreeHotkey(const HotkeyDescriptor &descriptor);
    void setUseFnLongPress(bool enabled);

    // Saves what the settings page changed since the model last took the stored values, with
    // the hot words when their text changed. A hot-word list that breaks the limits is reported
    // in hotwordSaveError and stops the save: nothing is stored. One that the service does not
    // take is reported there too, and the other settings are saved all the same. A field that
    // the page did not change keeps what the store holds then.
    QCoro::Task<void> save();

    // Persona editor.
    const QList<PersonaConfig> &personas() const { return m_personas; }
    const QString &activePersonaID() const { return m_activePersonaID; }
    const QString &personaEditorName() const { return m_personaEditorName; }
    void setPersonaEditorName(const QString &name);
    const QString &personaEditorSymbol() const { return m_personaEditorSymbol; }
    void setPersonaEditorSymbol(const QString &symbol);
    const QString &personaEditorStyle() const { return m_personaEditorStyle; }
    void setPersonaEditorStyle(const QString &style);
    bool personaEditorIsBuiltin() const { return m_personaEditorIsBuiltin; }
    bool isEditingDraftPersona() const { return m_isEditingDraftPersona; }
    const std::optional<QString> &personaSaveError() const { return m_personaSaveError; }
    // The user has read the error.
    void dismissPersonaSaveError();
    // Drops the unsaved draft persona and the editor's unsaved edits: the editor shows the stored
    // active persona again. For a change of account, whose next user must not find them.
    void discardUnsavedPersonaEdits();
    bool showPersonaDeleteConfirmation() const { return m_showPersonaDeleteConfirmation; }
    // Cancelling the confirmation (false) forgets the persona it was asked for.
    void setShowPersonaDeleteConfirmation(bool shown);
    // Whether a save or delete of a persona is running; another one is ignored until it ends.
    bool personaOperationInFlight() const { return m_personaOperationInFlight; }

    QList<PersonaConfig> savedPersonas() const;
    std::optional<PersonaConfig> editingPersona() const;
    bool canSavePersonaEditor() const;
    bool canDeleteActivePersona() const;
    // The persona as the editor would make it; changes nothing.
    PersonaConfig personaApplyingEditorFields(const PersonaConfig &persona) const;

    void selectPersona(const QString &id);
    void beginAddingPersona();
    QCoro::Task<void> saveEditingPersona();
    // Asks to delete the persona being edited: notes it and shows the confirmation.
    void requestPersonaDeletion();
    // Deletes the persona noted by requestPersonaDeletion(), else the one being edited.
    QCoro::Task<void> removeActivePersona();
    void loadPersonaEditor(const PersonaConfig &persona);
    void syncDraftPersonaFromEditor();
    QList<PersonaConfig> personasPreservingDraft(const QList<PersonaConfig> &incoming) const;

Q_SIGNALS:
    void changed(SettingsViewModel::Property property);

private:
    class PersonaOperationScope;

    // Every source of the model announces its changes through it, so its body is here.
    template<typename T>
    bool assign(T &member, const T &value, Property property)
    {
        if (member == value)
            return false;
        member = value;
        Q_EMIT changed(property);
        return true;
    }
    void republish(Property property) { Q_EMIT changed(property); }

    // Store mirror
    void loadFromStore();
    void applyStoreSettings(const VozoZovurido &incoming);
    void applyStoredHotkeys(const VozoZovurido &incoming);
    void applyStoredFlags(const VozoZovurido &incoming);
    void refreshPersonaEditor(const VozoZovurido &incoming, bool wasEditingDraft, bool keepEdits);
    bool shouldKeepPersonaEditorEdits(const QString &previousActiveID, const QString &newActiveID) const;
    bool personaEditorDiffers(const PersonaConfig &persona) const;
    void handleSilentHomeExperimentUpdate();

    // Persona editor
    bool personaEditorHasChanges(const PersonaConfig &persona) const;
    std::optional<PersonaConfig> draftEntry() const;
    std::optional<PersonaConfig> personaWithID(const QString &id) const;
    PersonaConfig draftTemplate() const;
    void replaceOrAppendDraft(const PersonaConfig &draft);
    void showPersona(const PersonaConfig &persona);
    void beginCopyingBuiltinPersona(const PersonaConfig &persona, const QString &name, const QString &symbolName,
                                    const QString &styleInstruction);
    QCoro::Task<void> createDraftPersona(QString name, QString symbolName, QString style);
    QCoro::Task<void> updateCustomPersona(PersonaConfig persona, QString name, QString symbolName, QString style);
    void applyPersonaUpdateResult(const OrvResult<PersonaConfig> &result);
    QCoro::Task<void> deletePersona(PersonaConfig persona);
    static QString personaOperationFailureMessage(const QString &action, const std::exception_ptr &error);

    // Hotkeys
    void disableHotkey();
    void registerHotkeyLater(HotkeyDescriptor descriptor);
    void applyFnLongPressLater(bool enabled);
    void registerFnFallback();
    void trackHotkeyChange(const QString &shortcut, bool isSuccess, const QString &type);

    // Save
    static std::optional<QString> hotwordLimitError(const QStringList &words);
    // The list the page shows afterwards: what was saved, or what was stored before when the
    // save failed.
    QCoro::Task<QStringList> saveHotwords(QStringList words);
    void applyEditableSettings(VozoZovurido &record) const;
    void storeChangedSettings();

    SettingsStore &m_settingsStore;
    HotkeyManager &m_hotkeyManager;
    AudioInputDeviceManager &m_inputDeviceManager;
    UsageAnalyticsService &m_analyticsService;
    StartupSilentHomeExperimentProviding &m_startupSilentHomeExperimentService;
    UserPreferenceCoordinator *m_userPreferences;
    PersonaCoordinator *m_personaCoordinator;
    PersonaSelectionService *m_personaSelectionService;
    RodaLogger m_logger;
    RodaLogger m_mirrorLogger{QStringLiteral("userprefs.ui")};
    // The meeting options are held off while meeting features are suspended.
    const bool m_meetingFeaturesSuspended = true;

    bool m_privacyModeEnabled = false;
    QString m_hotkeyDescription;
    HotkeyDescriptor m_hotkeyDescriptor;
    HotkeyDescriptor m_handsFreeHotkeyDescriptor;
    std::optional<QString> m_handsFreeHotkeyRegistrationError;
    bool m_autoCapitalize = false;
    bool m_useSmartPunctuation = false;
    double m_polisherTemperature = 0;
    double m_polisherMaxTokens = 0;
    QString m_polisherHotwordsText;
    QList<HotwordReplacement> m_hotwordReplacements;
    qint64 m_hotwordUsedCount = 0;
    qint64 m_hotwordMaxCount = 0;
    bool m_autoHotwordLearningEnabled = false;
    bool m_personaHotkeySwitchEnabled = true;
    bool m_enableRemotePolisher = false;
    QString m_polisherBaseInstruction;
    QString m_voiceCommandSystemInstruction;
    QString m_polisherCustomInstruction;
    bool m_useFnLongPress = false;
    double m_fnHoldActivationDelay = 0;
    double m_minimumRecordingDuration = 0;
    double m_previewRefreshInterval = 0;
    AudioInputSource m_preferredAudioInput = AudioInputSource::microphone;
    std::optional<QString> m_selectedInputDeviceUID;
    QList<AudioInputDeviceInfo> m_availableInputDevices;
    bool m_autoSelectExternalMic = true;
    bool m_muteOtherAudioDuringRecording = false;
    StreamingPreviewMode m_streamingPreviewMode = StreamingPreviewMode::streaming;
    bool m_preferWebsocketDictation = false;
    bool m_launchAtLogin = false;
    bool m_suppressHomeOnAutoLaunch = false;
    bool m_silentHomeExperimentEnabled = true;
    bool m_showAppInDock = false;
    bool m_enableMeetingDetection = false;
    double m_meetingPromptCooldown = 0;
    bool m_enableVoiceAgent = false;
    double m_agentUndoWindow = 0;
    bool m_agentRequireConfirmation = false;
    bool m_autoGenerateMeetingSummary = false;
    bool m_autoGenerateMeetingNotes = false;
    QList<PersonaConfig> m_personas;
    QString m_activePersonaID;
    QString m_personaEditorName;
    QString m_personaEditorSymbol;
    QString m_personaEditorStyle;
    bool m_personaEditorIsBuiltin = false;
    bool m_isEditingDraftPersona = false;
    std::optional<QString> m_hotwordSaveError;
    std::optional<QString> m_hotkeyRegistrationError;
    std::optional<QString> m_personaSaveError;
    bool m_showPersonaDeleteConfirmation = false;
    bool m_personaOperationInFlight = false;
    // The persona the user asked to delete, noted when asked.
    std::optional<PersonaConfig> m_personaPendingDeletion;
    // The settings page's values as the model last took them from the store or saved them:
    // save() writes a field only where the model's value differs from this.
    VozoZovurido m_pageBaseline;
};
