// What keeps the program's state in step with the agreement decision, the settings record and
// the sign-in state, and the persona shortcuts.
#include "app/AppEnvironment.h"

#include "account/UserAuthManager.h"
#include "app/ObservePublished.h"
#include "app/RecordingCapsuleSettings.h"
#include "async/Error.h"
#include "audio/AudioCaptureController.h"
#include "audio/VADConfiguration.h"
#include "core/DebugTracer.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"
#include "dictation/RodaRetryCenter.h"
#include "feedback/ResultFeedbackManager.h"
#include "input/hotkeys/HotkeyManager.h"
#include "input/hotkeys/PersonaHotkeyMapping.h"
#include "meeting/MeetingMonitor.h"
#include "overlays/RecordingViewModel.h"
#include "personas/PersonaCoordinator.h"
#include "personas/PersonaSelectionService.h"
#include "personas/UserPreferenceCoordinator.h"
#include "personas/UserPreferenceScope.h"
#include "referral/FissionStore.h"
#include "services/CancelledCall.h"
#include "settings/SettingsViewModel.h"
#include "ui/overlays/PersonaToastController.h"
#include "usage/UsageDashboardViewModel.h"
#include "usage/UsageStore.h"

#include <QCoroTask>
#include <QPointer>

void AppEnvironment::observeAgreementsDecision()
{
    m_cancellables.push_back(
        observePublished(authManager.get(), &UserAuthManager::agreementsDecisionChanged, authManager->agreementsDecision(), this,
                         [this](UserAuthManager::AgreementsDecision decision) { handleAgreementsDecision(decision); }));
}

void AppEnvironment::handleAgreementsDecision(UserAuthManager::AgreementsDecision decision)
{
    switch (decision) {
    case UserAuthManager::AgreementsDecision::Unknown:
        break;
    case UserAuthManager::AgreementsDecision::Accepted:
        activateAnalytics();
        break;
    case UserAuthManager::AgreementsDecision::Declined:
        analyticsService->setTrackingEnabled(false);
        break;
    }
}

void AppEnvironment::observeSettings()
{
    m_cancellables.push_back(observePublished(settingsStore.get(), &SettingsStore::settingsChanged, settingsStore->settings(),
                                              this, [this](const VozoZovurido &settings) { applySettings(settings); }));
}

// One settings record into the capsule, the voice-activity thresholds, the Fn long press, the
// persona shortcuts and the meeting monitor. A record with the streaming preview switched off is
// put back to streaming first; the store's publication of the corrected record comes back here.
void AppEnvironment::applySettings(const VozoZovurido &settings)
{
    if (settings.streamingPreviewMode != StreamingPreviewMode::streaming) {
        logger.info(QStringLiteral("Streaming preview disabled in settings; restoring .streaming mode."));
        settingsStore->update([](VozoZovurido &record) { record.streamingPreviewMode = StreamingPreviewMode::streaming; });
        return;
    }
    recordingViewModel->setPrivacyModeEnabled(settings.privacyModeEnabled);
    audioController->updateVADConfiguration(VADConfiguration::fromSettings(settings));
    recordingViewModel->setStreamingEnabled(true);
    logger.debug(QStringLiteral("Streaming preview enabled."));
    const RecordingCapsuleSettings capsule = RecordingCapsuleSettings::from(settings);
    recordingViewModel->setActivePersona(capsule.activePersona);
    recordingViewModel->setHintText(capsule.hintLines.join(QLatin1Char('\n')));
    recordingViewModel->setHotkeyDisplay(capsule.hotkeyDisplay);
    hotkeyManager->updateFnLongPress(settings.useFnLongPress, settings.fnHoldActivationDelay);
    hotkeyManager->registerPersonaHotkeys(personaHotkeyMapping(settings));
    meetingMonitor->stop();
}

void AppEnvironment::observeAuthState()
{
    m_cancellables.push_back(observePublished(authManager.get(), &UserAuthManager::stateChanged, authManager->state(), this,
                                              [this](const UserAuthState &state) { applyAuthState(state); }));
}

// A signed-in user's cached hot words and personas are applied at once and refreshed from the
// service; leaving, or another user coming, drops the previous user's per-user state first, so
// that nothing of one user is shown to the next. Kept recordings stay on disk as their user's and
// come back, with their failure rows, when that user signs in again.
void AppEnvironment::applyAuthState(const UserAuthState &state)
{
    if (state.isUnauthenticated()) {
        if (m_lastAuthenticatedUserID) {
            Q_EMIT userLeaving(*m_lastAuthenticatedUserID);
            retryCenter->keepForLeavingUser(*m_lastAuthenticatedUserID);
        }
        analyticsService->clearUserID();
        userPreferenceScope->setSignedInUser(std::nullopt);
        if (settingsStore->activeUserID())
            settingsStore->setActiveUserID(std::nullopt);
        if (std::exchange(m_lastAuthenticatedUserID, std::nullopt))
            resetPerUserViews();
        return;
    }
    if (!state.isAuthenticated() || !state.session)
        return;
    const QString userID = state.session->userID;
    const bool userChanged = m_lastAuthenticatedUserID && *m_lastAuthenticatedUserID != userID;
    if (userChanged) {
        Q_EMIT userLeaving(*m_lastAuthenticatedUserID);
        retryCenter->keepForLeavingUser(*m_lastAuthenticatedUserID);
    }
    analyticsService->setUserID(userID);
    if (settingsStore->activeUserID() != userID)
        settingsStore->setActiveUserID(userID);
    userPreferenceScope->setSignedInUser(userID);
    startSignInRefresh();
    if (userChanged)
        resetPerUserViews();
    if (m_lastAuthenticatedUserID != userID)
        retryCenter->restoreForUser(userID);
    m_lastAuthenticatedUserID = userID;
}

// The dashboard's statistics and history, the referral data and the unsaved persona edits of the
// user who left.
void AppEnvironment::resetPerUserViews()
{
    usageDashboardViewModel->resetForUserChange();
    fissionStore->reset();
    settingsViewModel->discardUnsavedPersonaEdits();
}

QCoro::Task<void> AppEnvironment::refreshPersonas(QString failureMessage)
{
    QPointer<AppEnvironment> self(this);
    try {
        co_await personaCoordinator->refreshPersonas();
    } catch (...) {
        // Given up (another user signed in, or the program quits): no failure.
        if (self && !isCancelledCall(std::current_exception()))
            self->logger.error(failureMessage + async::describeError(std::current_exception()));
    }
}

void AppEnvironment::startSignInRefresh()
{
    QPointer<AppEnvironment> self(this);
    m_signInRefresh = async::TaskHandle<>([self](async::CancellationToken) -> QCoro::Task<void> {
        if (!self)
            co_return;
        co_await self->resultFeedbackManager->retryPendingIfPossible();
        if (!self)
            co_return;
        co_await self->refreshPersonas(QStringLiteral("Persona refresh on auth failed: "));
        if (self)
            co_await self->refreshUserScopedData();
    });
}

void AppEnvironment::handlePersonaShortcut(int index)
{
    const VozoZovurido settings = settingsStore->settings();
    if (!settings.personaHotkeySwitchEnabled.value_or(true))
        return;
    if (index < 0 || index >= settings.personas.size())
        return;
    if (settings.personas.at(index).id == settings.activePersonaID)
        return;
    const std::optional<PersonaConfig> selected = personaSelectionService->selectPersona(qsizetype(index));
    if (!selected)
        return;
    const bool builtin = selected->isBuiltinPersona();
    analyticsService->track(UsageAnalyticsEvent::personaSwitch(
        QStringLiteral("shortcut"), builtin ? QStringLiteral("default_style") : QStringLiteral("custom_style"),
        builtin ? std::optional(selected->name) : std::nullopt));
    personaToastController->show(localizedFormat(QStringLiteral("persona_switch_toast_format"), QVariantList{selected->name}),
                                 std::nullopt, 2.2);
    debugTracer->log(DebugTracer::newRequestID(), QStringLiteral("persona"), QStringLiteral("switch"), DebugTracer::Level::Info,
                     QStringLiteral("切换人设为 ") + selected->name,
                     QMap<QString, QString>{{QStringLiteral("personaId"), selected->id}});
}
