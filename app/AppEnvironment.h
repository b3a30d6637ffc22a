#pragma once

#include "account/UserAuthManager.h"
#include "async/TaskHandle.h"
#include "core/PersonaConfig.h"
#include "core/RodaLogger.h"
#include "core/VozoZovurido.h"
#include "dictation/DictationEnvironment.h"
#include "services/AppConfiguration.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

class ASRClient;
class AppFeedbackService;
class AppVersionService;
class VersionUpdateController;
class AutoFeedbackTracker;
class DashboardWindowCloseInterceptionController;
class DictionaryDraftRuntimeStore;
class FissionStore;
class PendingResultFeedbackStore;
class ResultFeedbackManager;
class ASRStreamingPreviewClient;
class AppClientConfigService;
class AudioCaptureController;
class AudioInputDeviceManager;
class ConnectivityMonitor;
class DebugTracer;
class DictationContextCollector;
class FeedbackTelemetryStore;
class FissionService;
class FloatingPanelController;
class HandsFreeToastController;
class HotkeyManager;
class HotkeyScheduler;
class IdleHeapRelease;
class KeychainService;
class MeetingChatController;
class MeetingMonitor;
class MeetingPromptController;
class MeetingServiceClient;
class NetworkDiagnosticsService;
class OfflineRecordingStore;
class OverlayScreens;
class PermissionMonitor;
class PersonaCacheStore;
class PersonaCoordinator;
class PersonaHttpRequest;
class PersonaSelectionService;
class PersonaToastController;
class ProgramQuit;
class RecordingViewModel;
class RemotePolisher;
class RodaRetryCenter;
class SessionAuthority;
class SettingsStore;
class SettingsViewModel;
class StartupSilentHomeExperimentService;
class SystemAudioMuteController;
class TaskAgentController;
class TextInjector;
class TextPolisher;
class TimerSource;
class TranscribeHistoryService;
class AnalyticsReporter;
class UsageAnalyticsService;
class UsageDashboardViewModel;
class UsageStatsRefreshCoordinator;
class UsageStatsService;
class UsageStore;
class UserAuthService;
class UserDefaults;
class UserPreferenceCoordinator;
class UserPreferenceScope;
class UserPreferenceService;
class VoiceActivityDetector;
class VoiceAgentController;
struct PlatformServices;
struct UserAuthState;

// The one object per process that builds, holds and wires every service of the program. The
// application delegate makes it first; everything else reaches the services through it. The
// platform services (real ones on a desktop, fakes in tests), the configuration and the clock of
// the delays are handed in, so that tests build the same program over fakes. Main thread.
class AppEnvironment final : public QObject
{
    Q_OBJECT

public:
    static inline const QString analyticsLaunchKey = QStringLiteral("usage.analytics.first_launch_reported");
    static constexpr double immediateFeedbackCooldown = 900;
    static constexpr double appIdleSelectionThreshold = 1800;
    static constexpr double pendingFeedbackActivationRetryCooldown = 5;

    // The platform services and the scheduler must outlive the environment. The scheduler is the
    // clock of the hotkeys and of the dictation's delays. Analytics events go to our own reporter
    // unless `analyticsReporter` is given: not owned, it must stay as long as anything may track
    // through the analytics service, which the request layer keeps until the network's teardown.
    AppEnvironment(PlatformServices &platform, AppConfiguration configuration, std::shared_ptr<HotkeyScheduler> scheduler,
                   AnalyticsReporter *analyticsReporter = nullptr);
    ~AppEnvironment() override;

    // What the dictation coordinator reaches, by reference into this environment.
    DictationEnvironment dictationEnvironment();

    // Sign-in observer and settings observer helpers that the delegate shares.
    void handlePersonaShortcut(int index);
    void handleAgreementsDecision(UserAuthManager::AgreementsDecision decision);

    // Automatic feedback hooks.
    QCoro::Task<void> submitSilentFeedback();
    QCoro::Task<void> submitImmediateWSFeedback(QString reason, std::optional<QString> sessionID,
                                                std::optional<QString> requestID);
    void retryPendingResultFeedbackOnActivationIfNeeded();
    // Called by the delegate each time the application becomes active.
    void applicationDidBecomeActive();
    // Fetches the user's personas; a failure is logged with `failureMessage` before its description,
    // a refresh given up (another user signed in, the quit ended its call) is not.
    QCoro::Task<void> refreshPersonas(QString failureMessage);

    // Whether a refresh, retry or report started here is still under way.
    bool hasRunningTasks() const;

    const AppConfiguration &configuration() const { return m_configuration; }

Q_SIGNALS:
    // The signed-in user is leaving (signing out, or another user signing in): emitted before
    // anything of that user is purged, so that work still under way for the user (the dictation)
    // can settle as theirs first. Connected directly; the purge follows when the handlers return.
    void userLeaving(const QString &userID);

public:
    PlatformServices &platform() { return m_platform; }
    HotkeyScheduler &scheduler() { return *m_scheduler; }

    // The services, in the order they are made.
    RodaLogger logger;
    std::unique_ptr<UserDefaults> defaults; // the standard user defaults
    std::unique_ptr<KeychainService> keychain;
    std::unique_ptr<RecordingViewModel> recordingViewModel;
    std::unique_ptr<DashboardWindowCloseInterceptionController> dashboardWindowCloseInterceptionController;
    std::unique_ptr<ProgramQuit> programQuit; // begun by the delegate's quit
    std::unique_ptr<DictionaryDraftRuntimeStore> dictionaryDraftRuntimeStore;
    QString deviceID;
    std::shared_ptr<UsageAnalyticsService> analyticsService; // sends nothing once the quit has begun
    std::shared_ptr<AppClientConfigService> appClientConfigService;
    std::unique_ptr<StartupSilentHomeExperimentService> startupSilentHomeExperimentService;
    std::unique_ptr<SettingsStore> settingsStore;
    std::unique_ptr<DictationContextCollector> dictationContextCollector;
    std::shared_ptr<FissionService> fissionService;
    std::unique_ptr<UserAuthManager> authManager;
    std::shared_ptr<SessionAuthority> sessionAuthority;
    std::unique_ptr<FissionStore> fissionStore;
    std::unique_ptr<MeetingServiceClient> meetingServiceClient;
    std::shared_ptr<UserPreferenceService> userPreferenceService;
    std::unique_ptr<UserPreferenceCoordinator> userPreferences;
    std::shared_ptr<PersonaHttpRequest> personaHttpRequest;
    std::unique_ptr<PersonaCacheStore> personaCacheStore;
    std::unique_ptr<PersonaCoordinator> personaCoordinator;
    std::unique_ptr<PersonaSelectionService> personaSelectionService;
    std::unique_ptr<UserPreferenceScope> userPreferenceScope;
    std::unique_ptr<VoiceActivityDetector> voiceActivityDetector;
    std::unique_ptr<HotkeyManager> hotkeyManager;
    std::unique_ptr<AudioCaptureController> audioController;
    std::unique_ptr<AudioInputDeviceManager> audioInputDeviceManager;
    std::unique_ptr<SystemAudioMuteController> systemAudioMuteController;
    std::shared_ptr<OfflineRecordingStore> offlineRecordingStore;
    std::unique_ptr<ASRStreamingPreviewClient> streamingClient;
    std::unique_ptr<ASRClient> asrClient;
    std::unique_ptr<TextPolisher> textPolisher;
    std::unique_ptr<RemotePolisher> remotePolisher;
    std::unique_ptr<TaskAgentController> taskAgentController;
    std::unique_ptr<TextInjector> textInjector;
    std::unique_ptr<TimerSource> timers;
    std::unique_ptr<OverlayScreens> overlayScreens;
    std::unique_ptr<FloatingPanelController> floatingPanelController;
    std::unique_ptr<HandsFreeToastController> handsFreeToastController;
    std::unique_ptr<PersonaToastController> personaToastController;
    std::unique_ptr<AutoFeedbackTracker> autoFeedbackTracker;
    std::shared_ptr<FeedbackTelemetryStore> feedbackTelemetry;
    std::unique_ptr<MeetingMonitor> meetingMonitor;
    std::unique_ptr<MeetingPromptController> meetingPromptController;
    std::unique_ptr<MeetingChatController> meetingChatController;
    std::unique_ptr<VoiceAgentController> voiceAgentController;
    std::unique_ptr<UsageStore> usageStore;
    std::unique_ptr<ConnectivityMonitor> connectivityMonitor;
    std::unique_ptr<NetworkDiagnosticsService> networkDiagnosticsService;
    std::unique_ptr<RodaRetryCenter> retryCenter;
    std::shared_ptr<TranscribeHistoryService> usageHistoryService;
    std::shared_ptr<UsageStatsService> usageStatsService;
    std::unique_ptr<UsageStatsRefreshCoordinator> usageStatsRefresh;
    std::unique_ptr<UsageDashboardViewModel> usageDashboardViewModel;
    std::unique_ptr<DebugTracer> debugTracer;
    std::unique_ptr<AppFeedbackService> feedbackService;
    std::unique_ptr<PendingResultFeedbackStore> pendingResultFeedbackStore;
    std::unique_ptr<ResultFeedbackManager> resultFeedbackManager;
    std::unique_ptr<PermissionMonitor> permissionMonitor;
    std::unique_ptr<SettingsViewModel> settingsViewModel;
    std::shared_ptr<AppVersionService> appVersionService;
    std::unique_ptr<VersionUpdateController> versionUpdateController;

private:
    void makeCoreServices(AnalyticsReporter *givenReporter);
    void makeAccountServices();
    void makeSpeechAndInputServices();
    void makeOverlays();
    void makeUsageAndSupportServices();
    void makeSettingsViewModel();
    void makeUpdateServices();
    void runStartupWiring();

    // Observers of the settings, the sign-in state and the agreement decision.
    void observeAgreementsDecision();
    void observeSettings();
    void observeAuthState();
    void refreshUsageOnSignIn();
    void applySettings(const VozoZovurido &settings);
    void applyAuthState(const UserAuthState &state);
    void startSignInRefresh();
    void resetPerUserViews();
    void startReferralRefreshAfterDictation();
    QCoro::Task<void> refreshUserScopedData();
    // The extra fields every automatic report starts from: the diagnostics, the route, the
    // network state and the telemetry, which is marked so that a successful report can drop
    // what it carried.
    struct AutomaticReport
    {
        QMap<QString, QString> extra;
        QString route;
        QString status;
        quint64 telemetryMark = 0;
    };
    QCoro::Task<AutomaticReport> collectAutomaticReport(QString trigger);

    // Analytics consent, automatic reports, retries of queued feedback.
    void activateAnalytics();
    void reportAppLaunch();
    void observeConnectivityRestored();
    void startPendingFeedbackRetry();
    void installAutoFeedbackHandler();
    void startAutomaticReport(std::function<QCoro::Task<void>()> report);

    PlatformServices &m_platform;
    AppConfiguration m_configuration;
    std::shared_ptr<HotkeyScheduler> m_scheduler;
    // Trims the heap once the program is quiet after a change of the history (a dictation, say).
    std::unique_ptr<IdleHeapRelease> m_heapRelease;

    std::vector<QMetaObject::Connection> m_cancellables;
    std::optional<QString> m_lastAuthenticatedUserID;
    std::optional<double> m_lastImmediateFeedbackAt;
    std::optional<double> m_lastAppActiveAt;
    std::optional<double> m_lastPendingFeedbackActivationRetryAt;
    bool m_analyticsConfigured = false;
    async::TaskHandle<> m_signInRefresh;
    async::TaskHandle<> m_pendingFeedbackRetry;
    async::TaskHandle<> m_referralRefresh;
    async::TaskHandle<> m_routeSelection;
    std::vector<async::TaskHandle<>> m_automaticReports;
};
