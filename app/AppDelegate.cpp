#include "app/AppDelegate.h"

#include "account/UserAuthManager.h"
#include "app/AppEnvironment.h"
#include "app/DockVisibility.h"
#include "app/LaunchAtLoginPreference.h"
#include "app/LaunchContextDetector.h"
#include "app/ObservePublished.h"
#include "app/StartupPresentationPolicy.h"
#include "app/UpdateRestart.h"
#include "core/Localization.h"
#include "core/NotificationCenter.h"
#include "core/PermissionMonitor.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"
#include "dashboard/DashboardWindowCloseInterceptionController.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/RodaRetryCenter.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "onboarding/OnboardingManager.h"
#include "personas/UserPreferenceCoordinator.h"
#include "platform/PlatformServices.h"
#include "platform/SystemPowerEvents.h"
#include "ui/overlays/FloatingPanelController.h"
#include "ui/overlays/PersonaToastController.h"
#include "ui/shell/DashboardWindow.h"
#include "ui/shell/OnboardingWindow.h"
#include "ui/shell/StatusItemController.h"
#include "update/AppUpdateInstaller.h"
#include "update/VersionUpdateController.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>

namespace {

QPointer<AppDelegate> sharedDelegate;

} // namespace

AppDelegate::AppDelegate(PlatformServices &platform, AppConfiguration configuration, std::shared_ptr<HotkeyScheduler> scheduler,
                         AnalyticsReporter *analyticsReporter, QObject *parent)
    : QObject(parent)
    , m_appEnvironment(std::make_unique<AppEnvironment>(platform, std::move(configuration), scheduler, analyticsReporter))
    , m_platform(platform)
    , m_scheduler(std::move(scheduler))
    , m_loginSessionTracker(std::make_unique<LoginSessionTracker>(*m_appEnvironment->defaults, *platform.processSessionFacts))
{
    sharedDelegate = this;
}

AppDelegate::~AppDelegate()
{
    QObject::disconnect(m_hotkeyEditingBlockedObserver);
    QObject::disconnect(m_authStateCancellable);
    QObject::disconnect(m_onboardingConsentCancellable);
    QObject::disconnect(m_invitationBindingCancellable);
    QObject::disconnect(m_settingsCancellable);
    if (m_powerEvents)
        m_powerEvents->disconnect(this);
    delete m_settingsWindow.data();
    delete m_onboardingWindow.data();
    m_statusItem.reset();
    if (m_coordinator && m_coordinatorRunning)
        m_coordinator->stop();
    m_coordinator.reset();
}

AppDelegate *AppDelegate::shared()
{
    return sharedDelegate.data();
}

std::unique_ptr<ScheduledWork> AppDelegate::schedule(double delay, std::function<void()> work)
{
    return m_scheduler->schedule(delay, std::move(work));
}

// In this order: how the process was launched, the tray item, the settings (Dock, launch at
// login, microphones, tray menu), the hotkey-editing notice, the coordinator (not started: it
// runs while someone is signed in), the sign-in state, sleep and wake, permissions, and the
// session refresh followed by the user's hot words and personas.
void AppDelegate::applicationDidFinishLaunching()
{
    const std::optional<LoginSessionFingerprint> current = m_loginSessionTracker->currentFingerprint();
    const std::optional<LoginSessionFingerprint> lastSeen = m_loginSessionTracker->lastSeenFingerprint();
    const VozoZovurido settings = m_appEnvironment->settingsStore->settings();
    const LaunchContextDetector detector{*m_platform.processSessionFacts, settings.launchAtLogin,
                                         QGuiApplication::applicationState() == Qt::ApplicationActive, current, lastSeen};
    m_initialLaunchContext = detector.detect().context;
    m_loginSessionTracker->save(current);

    setupStatusItem();
    observeSettingsChanges();
    observeHotkeyEditingBlocked();
    m_coordinator = std::make_unique<RodaCoordinator>(m_appEnvironment->dictationEnvironment());
    m_appEnvironment->retryCenter->setCoordinator(m_coordinator.get());
    // The leaving user's dictations settle as theirs before the composition root purges that
    // user's data, whichever of the two sign-in observers runs first.
    connect(m_appEnvironment.get(), &AppEnvironment::userLeaving, this, [this](const QString &userID) {
        if (m_coordinator->state().userID == userID)
            stopCoordinator();
    });
    observeUpdates();
    observeAuthState();
    observeSystemPowerEvents();
    refreshPermissions();

    QPointer<AppDelegate> self(this);
    m_startupTask = async::TaskHandle<>([self](async::CancellationToken) -> QCoro::Task<void> {
        if (!self)
            co_return;
        co_await self->m_appEnvironment->authManager->refreshSessionIfNeeded(false);
        if (self)
            co_await self->refreshUserPreferencesIfNeeded();
    });
}

void AppDelegate::observeSettingsChanges()
{
    const VozoZovurido settings = m_appEnvironment->settingsStore->settings();
    m_dockVisibility = std::make_unique<DockVisibility>();
    connect(m_dockVisibility.get(), &DockVisibility::visibleChanged, this, [this](bool visible) {
        if (m_settingsWindow)
            m_settingsWindow->setShowsInTaskBar(visible);
    });
    m_dockVisibility->applySetting(settings.showAppInDock);
    // Through the "current" link of an installed program, so that the entry outlives its updates.
    m_launchAtLogin = std::make_unique<LaunchAtLoginPreference>(
        *m_platform.loginItem, *m_appEnvironment->settingsStore,
        AppUpdateInstaller(AppUpdateInstaller::defaultInstallRoot()).launchPath(QCoreApplication::applicationFilePath()));
    m_launchAtLogin->apply(settings.launchAtLogin);
    wireInputDeviceHandlers(settings);
    m_settingsCancellable = connect(
        m_appEnvironment->settingsStore.get(), &SettingsStore::settingsChanged, this,
        [this](const VozoZovurido &record) {
            m_launchAtLogin->apply(record.launchAtLogin);
            m_dockVisibility->applySetting(record.showAppInDock);
            if (m_statusItem)
                m_statusItem->rebuildStatusMenu(record);
        },
        Qt::QueuedConnection);
}

void AppDelegate::observeHotkeyEditingBlocked()
{
    QObject::disconnect(m_hotkeyEditingBlockedObserver);
    m_hotkeyEditingBlockedObserver = NotificationCenter::defaultCenter().observe(
        NotificationName::flowHotkeyEditingBlockedToast, this, [this](const QVariantMap &) {
            showNoticeToast(QStringLiteral("app_hotkey_editing_blocked_finish_transcription_first"));
        });
}

// A short notice in the persona toast, over the recording capsule when that is on screen.
void AppDelegate::showNoticeToast(const QString &key)
{
    m_appEnvironment->personaToastController->show(localizedString(key),
                                                   m_appEnvironment->floatingPanelController->visibleFrame(), 2.2);
}

void AppDelegate::observeAuthState()
{
    UserAuthManager &auth = *m_appEnvironment->authManager;
    m_authStateCancellable = observePublished(&auth, &UserAuthManager::stateChanged, auth.state(), this,
                                              [this](const UserAuthState &state) { handleAuthStateChange(state); });
}

void AppDelegate::observeSystemPowerEvents()
{
    m_powerEvents = m_platform.systemPowerEvents.get();
    connect(m_powerEvents, &SystemPowerEvents::willSleep, this, [this] { m_coordinator->handleSystemWillSleep(); });
    connect(m_powerEvents, &SystemPowerEvents::didWake, this, [this] { m_coordinator->handleSystemDidWake(); });
    connect(m_powerEvents, &SystemPowerEvents::sessionDidBecomeActive, this, [this] {
        m_hasObservedSessionDidBecomeActive = true;
        if (m_initialLaunchContext == LaunchContext::AutoLaunch && m_shouldKeepHomeHiddenAfterAutoLaunch)
            m_sessionActivationReopenSuppressionUntil = m_scheduler->now() + sessionActivationReopenSuppressionInterval;
    });
    m_powerEvents->start();
}

void AppDelegate::refreshPermissions()
{
    PermissionMonitor &monitor = *m_appEnvironment->permissionMonitor;
    monitor.apply(PermissionMonitor::currentStates(*m_platform.permissionProbe));
}

QCoro::Task<void> AppDelegate::refreshUserPreferencesIfNeeded()
{
    QPointer<AppDelegate> self(this);
    if (!m_appEnvironment->authManager->state().isAuthenticated())
        co_return;
    QCoro::Task<OrvResult<QStringList>> hotwords = m_appEnvironment->userPreferences->refreshHotwords();
    co_await hotwords;
    if (self)
        co_await self->m_appEnvironment->refreshPersonas(QStringLiteral("Persona refresh from app main failed: "));
}

void AppDelegate::applicationDidBecomeActive()
{
    refreshPermissions();
    QPointer<AppDelegate> self(this);
    m_activationRefresh = async::TaskHandle<>([self](async::CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->refreshUserPreferencesIfNeeded();
    });
    m_appEnvironment->applicationDidBecomeActive();
    triggerVersionCheckIfNeeded(false);
    if (!m_hasBeenActivated && m_appEnvironment->authManager->state().isAuthenticated()) {
        m_hasBeenActivated = true;
        presentOnboardingIfNeeded();
    }
}

// The per-launch release check: only for a signed-in user through onboarding, never over the
// onboarding window; the first of the process is the start-up check.
void AppDelegate::triggerVersionCheckIfNeeded(bool bypassRecommendedThrottle)
{
    const std::optional<QString> userID = signedInUserID();
    if (!userID)
        return;
    if (m_onboardingWindow && m_onboardingWindow->isVisible())
        return;
    if (requiresOnboarding(*userID))
        return;
    const bool startup = !std::exchange(m_hasTriggeredVersionCheckThisLaunch, true);
    m_appEnvironment->logger.info(QStringLiteral("version check trigger=%1 bypassRecommendedThrottle=%2")
                                      .arg(startup ? QStringLiteral("startup") : QStringLiteral("scheduled"),
                                           bypassRecommendedThrottle ? QStringLiteral("true") : QStringLiteral("false")));
    m_appEnvironment->versionUpdateController->scheduleCheck(startup ? VersionUpdateController::Trigger::Startup
                                                                     : VersionUpdateController::Trigger::Scheduled,
                                                             bypassRecommendedThrottle);
}

// A prompt found while a login launch keeps the dashboard hidden brings the dashboard up to show
// it; and an installed update takes over as soon as this program has quit. A quit that the user
// calls off at the dashboard's question about unsaved edits is no restart either: a later quit
// only quits, and the update card offers the restart again.
void AppDelegate::observeUpdates()
{
    QPointer<AppDelegate> self(this);
    m_appEnvironment->versionUpdateController->setMainWindowRevealer([self] {
        if (!self || self->m_initialLaunchContext != LaunchContext::AutoLaunch)
            return;
        if (self->m_hasResolvedInitialStartupPresentation && !self->m_shouldKeepHomeHiddenAfterAutoLaunch)
            return;
        self->showSettingsWindow(true, false, QStringLiteral("auto_launch"));
    });
    connect(m_appEnvironment->versionUpdateController.get(), &VersionUpdateController::restartRequested, this,
            [this](const QString &program) {
                UpdateRestart::request(program);
                Q_EMIT terminationRequested();
            });
    connect(m_appEnvironment->dashboardWindowCloseInterceptionController.get(),
            &DashboardWindowCloseInterceptionController::appTerminationCancelled, this, [] { UpdateRestart::withdraw(); });
}

// Starts the coordinator while someone is signed in and stops it otherwise; routes the first
// known state to the start-up presentation.
void AppDelegate::handleAuthStateChange(const UserAuthState &state)
{
    const std::optional<UserAuthState> previous = m_previousAuthState;
    updateSettingsWindowMode(state);
    switch (state.kind) {
    case UserAuthState::Kind::Loading:
    case UserAuthState::Kind::Authorizing:
        stopCoordinator();
        break;
    case UserAuthState::Kind::Unauthenticated:
        // Signed out while a silent start keeps the dashboard hidden: the sign-in gate shows, so
        // that there is a way back in (there may be no tray to open it from).
        if (!resolveInitialStartupPresentation(state, false) && m_shouldKeepHomeHiddenAfterAutoLaunch) {
            m_deferredStartupPresentationTask.cancel();
            showSettingsWindow(true, false);
        }
        stopObservingInvitationBinding();
        m_hasBeenActivated = false;
        stopCoordinator();
        m_pendingOnboardingAfterConsent = false;
        QObject::disconnect(m_onboardingConsentCancellable);
        m_shouldPresentSettingsAfterOnboarding = false;
        break;
    case UserAuthState::Kind::Authenticated:
        if (state.session)
            handleSignedIn(state, *state.session, previous);
        break;
    }
    m_previousAuthState = state;
}

void AppDelegate::handleSignedIn(const UserAuthState &state, const UserAuthSession &session,
                                 const std::optional<UserAuthState> &previous)
{
    const bool onboarding = requiresOnboarding(session.userID);
    observeInvitationBinding(session.userID);
    if (!previous || !previous->isAuthenticated()) {
        if (!resolveInitialStartupPresentation(state, onboarding) && m_hasResolvedInitialStartupPresentation) {
            m_shouldPresentSettingsAfterOnboarding = onboarding;
            if (onboarding)
                presentOnboarding();
            else
                showSettingsWindow(true, false);
        }
        QPointer<UserAuthManager> auth(m_appEnvironment->authManager.get());
        m_powerBitsRefresh = async::TaskHandle<>([auth](async::CancellationToken) -> QCoro::Task<void> {
            if (auth)
                co_await auth->updatePowerBitsIfPossible(false);
        });
    }
    // A sign-in, another user, or the first signed-in state of the launch: nothing of an earlier
    // user's update prompt stays.
    if (!previous || !previous->isAuthenticated() || !previous->session || previous->session->userID != session.userID)
        m_appEnvironment->versionUpdateController->resetForUserChange();
    if (previous && previous->kind == UserAuthState::Kind::Authorizing)
        triggerVersionCheckIfNeeded(true);
    // Another user than the one the dictation works for: that one's dictations settle first.
    if (m_coordinatorRunning && m_coordinator->state().userID != session.userID)
        stopCoordinator();
    if (!m_coordinatorRunning) {
        m_coordinator->start();
        m_coordinatorRunning = true;
    }
    if (!m_hasBeenActivated && m_hasResolvedInitialStartupPresentation
        && QGuiApplication::applicationState() == Qt::ApplicationActive) {
        m_hasBeenActivated = true;
        presentOnboardingIfNeeded();
    }
}

void AppDelegate::stopCoordinator()
{
    if (std::exchange(m_coordinatorRunning, false))
        m_coordinator->stop();
}

std::optional<QString> AppDelegate::signedInUserID() const
{
    const UserAuthState &state = m_appEnvironment->authManager->state();
    if (state.isAuthenticated() && state.session)
        return state.session->userID;
    return std::nullopt;
}

bool AppDelegate::requiresOnboarding(const QString &userID) const
{
    const bool completed = OnboardingManager::isOnboardingCompleted(userID, *m_appEnvironment->defaults);
    m_appEnvironment->logger.debug(QStringLiteral("onboarding completion check -> user=%1, completed=%2")
                                       .arg(userID, completed ? QStringLiteral("true") : QStringLiteral("false")));
    return !completed;
}

bool AppDelegate::hasRunningTasks() const
{
    const auto running = [](const async::TaskHandle<> &task) { return task.isActive(); };
    return m_appEnvironment->hasRunningTasks() || running(m_startupTask) || running(m_invitationBindingTask)
        || running(m_deferredStartupPresentationTask) || running(m_activationRefresh) || running(m_powerBitsRefresh)
        || std::any_of(m_urlTasks.begin(), m_urlTasks.end(), running);
}

#include "moc_AppDelegate.cpp"
