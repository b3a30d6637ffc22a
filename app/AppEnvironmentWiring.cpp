// The start-up sequence that runs once every service exists: analytics consent, the capsule's
// first state, the persona shortcuts, the observers and the hooks that work without the user.
#include "app/AppEnvironment.h"

#include "account/UserAuthManager.h"
#include "core/NotificationCenter.h"
#include "core/SettingsStore.h"
#include "core/SettingsStoreOverrideTrace.h"
#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "input/hotkeys/HotkeyManager.h"
#include "input/hotkeys/PersonaHotkeyMapping.h"
#include "overlays/RecordingViewModel.h"
#include "services/ConnectivityMonitor.h"
#include "services/NetworkSelector.h"
#include "usage/UsageDashboardViewModel.h"

#include <QPointer>

#include <algorithm>

void AppEnvironment::runStartupWiring()
{
    traceEnvironmentOverrides(*settingsStore, *debugTracer);
    if (authManager->hasAcceptedUserAgreements())
        activateAnalytics();
    else
        analyticsService->setTrackingEnabled(false);
    observeAgreementsDecision();

    const VozoZovurido settings = settingsStore->settings();
    recordingViewModel->setPrivacyModeEnabled(settings.privacyModeEnabled);
    const PersonaConfig active = settingsStore->activePersona();
    recordingViewModel->setActivePersona(PersonaDisplay{active.name, active.symbolName});

    // The hotkey manager calls from its own event handling; the switch follows on the next pass.
    QPointer<AppEnvironment> self(this);
    hotkeyManager->onPersonaShortcut = [self](int index) {
        QMetaObject::invokeMethod(
            self.data(), [self, index] { self->handlePersonaShortcut(index); }, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(
        hotkeyManager.get(),
        [hotkeys = hotkeyManager.get(), mapping = personaHotkeyMapping(settings)] { hotkeys->registerPersonaHotkeys(mapping); },
        Qt::QueuedConnection);

    observeSettings();
    observeAuthState();
    refreshUsageOnSignIn();
    observeConnectivityRestored();
    installAutoFeedbackHandler();
    QMetaObject::invokeMethod(
        this, [this] { startPendingFeedbackRetry(); }, Qt::QueuedConnection);
}

// Configures analytics once per process, with the signed-in user when there is one, and reports
// the launch; later calls only switch recording on again.
void AppEnvironment::activateAnalytics()
{
    if (m_analyticsConfigured) {
        analyticsService->setTrackingEnabled(true);
        return;
    }
    const std::optional<UserAuthSession> session = authManager->currentSession();
    analyticsService->configure(session ? std::optional(session->userID) : std::nullopt);
    analyticsService->setTrackingEnabled(true);
    m_analyticsConfigured = true;
    reportAppLaunch();
}

void AppEnvironment::reportAppLaunch()
{
    const bool reported = defaults->boolean(analyticsLaunchKey).value_or(false);
    analyticsService->track(UsageAnalyticsEvent::appLaunch(!reported));
    if (!reported)
        defaults->setBoolean(analyticsLaunchKey, true);
}

// Signed out, the dashboard's model asks the service for nothing. When a user signs in (after a
// signed-out start, a sign-out, or as another user), that user's totals and history are fetched,
// after the sign-in observer has reset what belonged to the previous one.
void AppEnvironment::refreshUsageOnSignIn()
{
    const std::optional<UserAuthSession> current = authManager->currentSession();
    auto signedInUser = std::make_shared<std::optional<QString>>(current ? std::optional(current->userID) : std::nullopt);
    m_cancellables.push_back(connect(
        authManager.get(), &UserAuthManager::stateChanged, this,
        [this, signedInUser](const UserAuthState &state) {
            const std::optional<QString> user = state.session ? std::optional(state.session->userID) : std::nullopt;
            if (user && user != *signedInUser)
                usageDashboardViewModel->refreshRemoteData();
            *signedInUser = user;
        },
        Qt::QueuedConnection));
}

void AppEnvironment::observeConnectivityRestored()
{
    m_cancellables.push_back(NotificationCenter::defaultCenter().observe(
        NotificationName::flowConnectivityRestored, this, [this](const QVariantMap &) { startPendingFeedbackRetry(); }));
}

// Each activation asks the route selector for a new choice (forced after a long absence) and,
// from the second activation on, retries the queued result feedback.
void AppEnvironment::applicationDidBecomeActive()
{
    const double now = m_scheduler->now();
    const std::optional<double> previous = std::exchange(m_lastAppActiveAt, now);
    const bool idle = previous && now - *previous >= appIdleSelectionThreshold;
    if (idle)
        logger.info(QStringLiteral("App resumed after idle; forcing network selection"));
    const QString reason = idle ? QStringLiteral("app_resume_idle") : QStringLiteral("app_focus");
    m_routeSelection = async::TaskHandle<>([reason, idle](async::CancellationToken token) -> QCoro::Task<void> {
        co_await NetworkSelector::shared().runSelectionIfNeeded(NetworkSelector::Trigger::appFocus, reason, idle, token);
    });
    if (previous)
        retryPendingResultFeedbackOnActivationIfNeeded();
}

bool AppEnvironment::hasRunningTasks() const
{
    const auto running = [](const async::TaskHandle<> &task) { return task.isActive(); };
    return running(m_signInRefresh) || running(m_pendingFeedbackRetry) || running(m_referralRefresh) || running(m_routeSelection)
        || std::any_of(m_automaticReports.begin(), m_automaticReports.end(), running);
}
