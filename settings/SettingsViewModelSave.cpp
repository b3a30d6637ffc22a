#include "settings/SettingsViewModel.h"

#include "settings/HotwordText.h"

#include "core/GraphemeText.h"
#include "core/HotwordEntry.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "personas/UserPreferenceCoordinator.h"

#include "async/Error.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

QCoro::Task<void> SettingsViewModel::save()
{
    QPointer<SettingsViewModel> self(this);
    const QStringList words = HotwordText::words(m_polisherHotwordsText);
    if (words == m_settingsStore.settings().polisherHotwords) {
        assign(m_hotwordSaveError, std::optional<QString>(), Property::HotwordSaveError);
    } else if (const auto refusal = hotwordLimitError(words)) {
        // Nothing is saved, not even the other settings: the page stays as it is, the list as
        // typed, for the user to shorten and save again.
        assign(m_hotwordSaveError, refusal, Property::HotwordSaveError);
        co_return;
    } else {
        const QStringList shown = co_await saveHotwords(words);
        if (!self)
            co_return;
        assign(m_polisherHotwordsText, HotwordText::join(shown), Property::PolisherHotwordsText);
        m_pageBaseline.polisherHotwords = m_settingsStore.settings().polisherHotwords;
    }
    storeChangedSettings();
    m_logger.info(QStringLiteral("Settings saved"));
}

std::optional<QString> SettingsViewModel::hotwordLimitError(const QStringList &words)
{
    const bool overlong = std::any_of(words.cbegin(), words.cend(),
                                      [](const QString &word) { return GraphemeText::count(word) > hotwordLengthLimit; });
    if (overlong)
        return localizedString(QStringLiteral("roda_dashboard_single_hotword_cannot_exceed_500_characters"));
    if (words.size() > hotwordCountLimit)
        return localizedString(QStringLiteral("roda_dashboard_hotword_count_cannot_exceed_64"));
    return std::nullopt;
}

QCoro::Task<QStringList> SettingsViewModel::saveHotwords(QStringList words)
{
    QPointer<SettingsViewModel> self(this);
    if (!m_userPreferences) {
        m_settingsStore.replaceHotwords(words);
        assign(m_hotwordSaveError, std::optional<QString>(), Property::HotwordSaveError);
        co_return m_settingsStore.settings().polisherHotwords;
    }
    QList<HotwordEntry> entries;
    for (const QString &word : words)
        entries.append(HotwordEntry{std::nullopt, word, std::nullopt, false});
    const OrvResult<QStringList> result = co_await m_userPreferences->saveHotwords(entries);
    if (!self)
        co_return QStringList();
    if (!result.hasValue()) {
        assign(m_hotwordSaveError, std::optional<QString>(async::describeError(result.error())), Property::HotwordSaveError);
        // The store holds the list from before, or what the service kept of a save that failed
        // part of the way; that is what the page shows.
        co_return m_settingsStore.settings().polisherHotwords;
    }
    assign(m_hotwordSaveError, std::optional<QString>(), Property::HotwordSaveError);
    co_return result.value();
}

void SettingsViewModel::applyEditableSettings(VozoZovurido &record) const
{
    record.privacyModeEnabled = m_privacyModeEnabled;
    record.autoCapitalize = m_autoCapitalize;
    record.useSmartPunctuation = m_useSmartPunctuation;
    record.enableRemotePolisher = m_enableRemotePolisher;
    record.polisherTemperature = m_polisherTemperature;
    record.polisherMaxTokens = std::isfinite(m_polisherMaxTokens) ? qint64(std::trunc(m_polisherMaxTokens))
                                                                  : record.polisherMaxTokens;
    record.polisherBaseInstruction = m_polisherBaseInstruction.trimmed();
    record.voiceCommandSystemInstruction = m_voiceCommandSystemInstruction.trimmed();
    record.polisherCustomInstruction = m_polisherCustomInstruction.trimmed();
    record.useFnLongPress = m_useFnLongPress;
    record.fnHoldActivationDelay = m_fnHoldActivationDelay;
    record.minimumRecordingDuration = m_minimumRecordingDuration;
    record.previewRefreshInterval = m_previewRefreshInterval;
    record.preferredAudioInput = m_preferredAudioInput;
    record.muteOtherAudioDuringRecording = m_muteOtherAudioDuringRecording;
    record.streamingPreviewMode = m_streamingPreviewMode;
    record.preferWebsocketDictation = m_preferWebsocketDictation;
    record.launchAtLogin = m_launchAtLogin;
    record.suppressHomeOnAutoLaunch = m_suppressHomeOnAutoLaunch;
    record.showAppInDock = m_showAppInDock;
    record.autoHotwordLearningEnabled = m_autoHotwordLearningEnabled;
    record.personaHotkeySwitchEnabled = m_personaHotkeySwitchEnabled;
    record.enableMeetingDetection = m_enableMeetingDetection;
    record.meetingPromptCooldown = m_meetingPromptCooldown;
    record.enableVoiceAgent = m_enableVoiceAgent;
    record.agentUndoWindow = m_agentUndoWindow;
    record.agentRequireConfirmationForDangerousActions = m_agentRequireConfirmation;
    record.autoGenerateMeetingSummary = m_autoGenerateMeetingSummary;
    record.autoGenerateMeetingNotes = m_autoGenerateMeetingNotes;
}

// Only the values the page changed are written, into the record as the store holds it now, so a
// value that another writer stored meanwhile stays.
void SettingsViewModel::storeChangedSettings()
{
    VozoZovurido edited = m_pageBaseline;
    applyEditableSettings(edited);
    const VozoZovurido baseline = m_pageBaseline;
    const bool meetingSuspended = m_meetingFeaturesSuspended;
    m_settingsStore.update([&edited, &baseline, meetingSuspended](VozoZovurido &record) {
        auto take = [&]<typename T>(T VozoZovurido::*field) {
            if (edited.*field != baseline.*field)
                record.*field = edited.*field;
        };
        take(&VozoZovurido::privacyModeEnabled);
        take(&VozoZovurido::autoCapitalize);
        take(&VozoZovurido::useSmartPunctuation);
        take(&VozoZovurido::enableRemotePolisher);
        take(&VozoZovurido::polisherTemperature);
        take(&VozoZovurido::polisherMaxTokens);
        take(&VozoZovurido::polisherBaseInstruction);
        take(&VozoZovurido::voiceCommandSystemInstruction);
        take(&VozoZovurido::polisherCustomInstruction);
        take(&VozoZovurido::useFnLongPress);
        take(&VozoZovurido::fnHoldActivationDelay);
        take(&VozoZovurido::minimumRecordingDuration);
        take(&VozoZovurido::previewRefreshInterval);
        take(&VozoZovurido::preferredAudioInput);
        take(&VozoZovurido::muteOtherAudioDuringRecording);
        take(&VozoZovurido::streamingPreviewMode);
        take(&VozoZovurido::preferWebsocketDictation);
        take(&VozoZovurido::launchAtLogin);
        take(&VozoZovurido::suppressHomeOnAutoLaunch);
        take(&VozoZovurido::showAppInDock);
        take(&VozoZovurido::autoHotwordLearningEnabled);
        take(&VozoZovurido::personaHotkeySwitchEnabled);
        take(&VozoZovurido::meetingPromptCooldown);
        take(&VozoZovurido::enableVoiceAgent);
        take(&VozoZovurido::agentUndoWindow);
        take(&VozoZovurido::agentRequireConfirmationForDangerousActions);
        // Meeting features are suspended: their options are kept off.
        if (meetingSuspended) {
            record.enableMeetingDetection = false;
            record.autoGenerateMeetingSummary = false;
            record.autoGenerateMeetingNotes = false;
        }
    });
    m_pageBaseline = edited;
}
