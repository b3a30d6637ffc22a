#pragma once

#include "account/UserAuthState.h"
#include "app/LaunchContext.h"
#include "app/LoginSessionTracker.h"
#include "async/TaskHandle.h"
#include "services/AppConfiguration.h"
#include "ui/shell/DashboardWindow.h"
#include "ui/shell/OnboardingWindow.h"
#include "ui/shell/SettingsWindowSizeMode.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class AnalyticsReporter;
class AppEnvironment;
class DockVisibility;
class HotkeyScheduler;
class LaunchAtLoginPreference;
class RodaCoordinator;
class ScheduledWork;
class SettingsHostView;
class StartupPresentationPolicy;
class StatusItemController;
class SystemPowerEvents;
struct PlatformServices;
struct VozoZovurido;

// The life of the application: what happens when launching finishes, on each activation and
// sign-in change, with sleep and wake; the dashboard and onboarding windows, which only it makes,
// shows and closes; the start-up presentation and the onboarding routing; the tray item, URL
// callbacks, reopen requests, the microphone hooks and quitting. It makes the composition root
// first and reaches every service through it. Main thread.
class AppDelegate final : public QObject
{
    Q_OBJECT

public:
    static inline const QString onboardingWindowIdentifier = QStringLiteral("com.kesto.agent.onboarding");
    static constexpr double dockHideApplyDelay = 1.2;
    static constexpr double sessionActivationReopenSuppressionInterval = 5.0;
    static constexpr double onboardingPresentationDelay = 2.0;
    static constexpr double settingsVisibilityCheckDelay = 0.2;
    // How long quitting lets the dictations being processed finish before it keeps them offline.
    static constexpr std::chrono::milliseconds quitProcessingWait{2500};

    // The composition root is made here, over `platform`, with the clock of every delay;
    // `analyticsReporter` as for the composition root.
    AppDelegate(PlatformServices &platform, AppConfiguration configuration, std::shared_ptr<HotkeyScheduler> scheduler,
                AnalyticsReporter *analyticsReporter = nullptr, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The one delegate of the process, while it lives.
    static AppDelegate *shared();

    AppEnvironment &appEnvironment() { return *m_appEnvironment; }
    RodaCoordinator *coordinator() const { return m_coordinator.get(); }

    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    // False cancels the request (the dashboard asks the user first).
    bool applicationShouldTerminate();
    void applicationWillTerminate();
    void openURLs(const QList<QUrl> &urls);
    bool applicationShouldHandleReopen();

    void handleAuthStateChange(const UserAuthState &state);
    void triggerVersionCheckIfNeeded(bool bypassRecommendedThrottle);
    void observeUpdates();

    // Windows and routing.
    void showSettingsWindow(bool skipOnboardingCheck, bool triggerVersionCheck,
                            const std::optional<QString> &trackingType = std::nullopt);
    bool requiresOnboarding(const QString &userID) const;
    void presentOnboarding();
    void closeOnboardingWindow();
    DashboardWindow *settingsWindow() const { return m_settingsWindow; }
    OnboardingWindow *onboardingWindow() const { return m_onboardingWindow; }
    StatusItemController *statusItemController() const { return m_statusItem.get(); }
    // Set by the dashboard when the user confirmed a pending close or quit.
    void approveSettingsWindowCloseFromDashboard() { m_isApprovingSettingsWindowCloseFromDashboard = true; }
    void approveAppTerminationFromDashboard() { m_isApprovingAppTerminationFromDashboard = true; }
    std::optional<QString> takePendingHomepageEntryTrackingType();

    LaunchContext initialLaunchContext() const { return m_initialLaunchContext; }
    bool isCoordinatorRunning() const { return m_coordinatorRunning; }
    bool hasResolvedInitialStartupPresentation() const { return m_hasResolvedInitialStartupPresentation; }
    bool isTerminating() const { return m_isTerminating; }
    // Whether a refresh or routing task started here or in the composition root is under way.
    bool hasRunningTasks() const;

Q_SIGNALS:
    // Asked to end the event loop (the quit action, an abandoned onboarding).
    void terminationRequested();

private:
    void handleSignedIn(const UserAuthState &state, const UserAuthSession &session, const std::optional<UserAuthState> &previous);

    // Launching.
    void observeSettingsChanges();
    void applyDockPreference(bool showInDock);
    void observeHotkeyEditingBlocked();
    void observeAuthState();
    void observeSystemPowerEvents();
    void refreshPermissions();
    QCoro::Task<void> refreshUserPreferencesIfNeeded();
    void showNoticeToast(const QString &key);
    void wireInputDeviceHandlers(const VozoZovurido &settings);
    void setupStatusItem();

    // Windows.
    void ensureSettingsWindow();
    void presentSettingsWindow(bool triggerVersionCheck);
    void configureSettingsWindow(QWidget *window);
    void updateSettingsWindowMode(const UserAuthState &state);
    void applySettingsWindowSizeMode();
    void verifySettingsWindowVisible(quint64 token);
    bool settingsWindowShouldClose();
    void finalizeSettingsWindowClose();
    void hideSettingsWindowForOnboarding();

    // Onboarding.
    void createOnboardingWindow();
    QWidget *makeOnboardingHost();
    bool onboardingWindowShouldClose();
    void presentSettingsAfterOnboardingIfNeeded();
    void clearOnboardingTemporaryInstruction();

    // Routing.
    bool resolveInitialStartupPresentation(const UserAuthState &state, bool requiresOnboarding);
    void scheduleDeferredStartupPresentation(const QString &userID, bool requiresOnboarding);
    void presentOnboardingIfNeeded();
    void observeInvitationBinding(const QString &userID);
    void stopObservingInvitationBinding();
    StartupPresentationPolicy &startupPresentationPolicy();
    std::optional<QString> signedInUserID() const;
    void stopCoordinator();

    std::unique_ptr<ScheduledWork> schedule(double delay, std::function<void()> work);

    std::unique_ptr<AppEnvironment> m_appEnvironment;
    PlatformServices &m_platform;
    std::shared_ptr<HotkeyScheduler> m_scheduler;
    std::unique_ptr<RodaCoordinator> m_coordinator;
    QMetaObject::Connection m_authStateCancellable;
    QMetaObject::Connection m_settingsCancellable;
    bool m_coordinatorRunning = false;
    QPointer<DashboardWindow> m_settingsWindow;
    QPointer<SettingsHostView> m_settingsHostView;
    QPointer<OnboardingWindow> m_onboardingWindow;
    bool m_isTerminating = false;
    std::unique_ptr<StatusItemController> m_statusItem;
    bool m_hasBeenActivated = false;
    std::optional<UserAuthState> m_previousAuthState;
    std::unique_ptr<LaunchAtLoginPreference> m_launchAtLogin;
    std::unique_ptr<DockVisibility> m_dockVisibility;
    SettingsWindowSizeMode m_preferredSettingsWindowMode = SettingsWindowSizeMode::Compact;
    std::optional<SettingsWindowSizeMode> m_currentSettingsWindowMode;
    QMetaObject::Connection m_onboardingConsentCancellable;
    bool m_pendingOnboardingAfterConsent = false;
    QMetaObject::Connection m_invitationBindingCancellable;
    std::optional<QString> m_invitationBindingUserID;
    bool m_shouldPresentSettingsAfterOnboarding = false;
    bool m_onboardingClosingForCompletion = false;
    quint64 m_settingsVisibilityValidationToken = 0;
    std::unique_ptr<ScheduledWork> m_settingsVisibilityCheck;
    std::unique_ptr<ScheduledWork> m_delayedOnboarding;
    SystemPowerEvents *m_powerEvents = nullptr; // the platform's
    QMetaObject::Connection m_hotkeyEditingBlockedObserver;
    std::optional<QRect> m_onboardingWindowFrameSnapshot;
    bool m_shouldCenterSettingsWindowOnNextShow = false;
    std::optional<QRect> m_settingsWindowFrameSnapshotForOnboarding;
    std::unique_ptr<LoginSessionTracker> m_loginSessionTracker;
    LaunchContext m_initialLaunchContext = LaunchContext::ManualLaunch;
    bool m_hasObservedSessionDidBecomeActive = false;
    std::optional<double> m_sessionActivationReopenSuppressionUntil;
    bool m_shouldKeepHomeHiddenAfterAutoLaunch = false;
    bool m_hasResolvedInitialStartupPresentation = false;
    bool m_hasTriggeredVersionCheckThisLaunch = false;
    async::TaskHandle<> m_deferredStartupPresentationTask;
    async::TaskHandle<> m_startupTask;
    async::TaskHandle<> m_invitationBindingTask;
    std::vector<async::TaskHandle<>> m_urlTasks;
    async::TaskHandle<> m_activationRefresh;
    async::TaskHandle<> m_powerBitsRefresh;
    std::optional<QString> m_pendingHomepageEntryTrackingType;
    bool m_isApprovingSettingsWindowCloseFromDashboard = false;
    bool m_isApprovingAppTerminationFromDashboard = false;
    std::unique_ptr<StartupPresentationPolicy> m_startupPresentationPolicy;
};
