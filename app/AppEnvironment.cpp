#include "app/AppEnvironment.h"

#include "account/UserAuthManager.h"
#include "account/UserAuthService.h"
#include "account/UserAuthSessionAuthority.h"
#include "app/AppClientConfigService.h"
#include "app/IdleHeapRelease.h"
#include "app/StartupSilentHomeExperimentService.h"
#include "audio/AudioCaptureController.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/SystemAudioMuteController.h"
#include "audio/VADConfiguration.h"
#include "audio/VoiceActivityDetector.h"
#include "core/DebugTracer.h"
#include "core/DeviceIdentifier.h"
#include "core/FeedbackTelemetryStore.h"
#include "core/KeychainService.h"
#include "core/NotificationCenter.h"
#include "core/PermissionMonitor.h"
#include "core/ProgramQuit.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "dashboard/DashboardWindowCloseInterceptionController.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dictation/RodaRetryCenter.h"
#include "feedback/AppFeedbackService.h"
#include "feedback/AutoFeedbackTracker.h"
#include "feedback/PendingResultFeedbackStore.h"
#include "feedback/ResultFeedbackManager.h"
#include "input/context/DictationContextCollector.h"
#include "input/hotkeys/HotkeyManager.h"
#include "input/output/RemotePolisher.h"
#include "input/output/TaskAgentController.h"
#include "input/output/TextInjector.h"
#include "input/output/TextPolisher.h"
#include "input/output/VoiceAgentController.h"
#include "meeting/MeetingChatController.h"
#include "meeting/MeetingMonitor.h"
#include "meeting/MeetingServiceClient.h"
#include "overlays/RecordingViewModel.h"
#include "personas/PersonaCacheStore.h"
#include "personas/PersonaCoordinator.h"
#include "personas/PersonaHttpRequest.h"
#include "personas/PersonaSelectionService.h"
#include "personas/RemotePersonaRepository.h"
#include "personas/UserPreferenceCoordinator.h"
#include "personas/UserPreferenceScope.h"
#include "personas/UserPreferenceService.h"
#include "platform/AudioCaptureBackend.h"
#include "platform/HttpAnalyticsReporter.h"
#include "platform/NetworkPathMonitor.h"
#include "platform/PlatformServices.h"
#include "referral/FissionService.h"
#include "referral/FissionStore.h"
#include "services/AppNetworkConfig.h"
#include "services/AppNetworkService.h"
#include "services/ConnectivityMonitor.h"
#include "services/ConnectivitySetup.h"
#include "services/NetworkDiagnosticsService.h"
#include "services/NetworkSelector.h"
#include "services/NetworkSessionFactory.h"
#include "services/SessionAuthority.h"
#include "services/TranscribeHistoryService.h"
#include "services/UsageStatsService.h"
#include "settings/SettingsViewModel.h"
#include "speech/ASRClient.h"
#include "speech/ASRStreamingClipTranscriber.h"
#include "speech/ASRStreamingPreviewClient.h"
#include "speech/OfflineRecordingStore.h"
#include "speech/UserAuthManagerSignInState.h"
#include "ui/overlays/FloatingPanelController.h"
#include "ui/overlays/HandsFreeToastController.h"
#include "ui/overlays/MeetingPromptController.h"
#include "ui/overlays/OverlayScreens.h"
#include "ui/overlays/PersonaToastController.h"
#include "ui/widgets/TimerSource.h"
#include "update/VersionUpdateController.h"
#include "usage/UsageDashboardViewModel.h"
#include "usage/UsageStatsRefreshCoordinator.h"
#include "usage/UsageStore.h"

#include <QPointer>
#include <QStandardPaths>

namespace {

RodaLogger categoryLogger(const char *category)
{
    return RodaLogger(QString::fromLatin1(category));
}

// The analytics vendor's application id: eight decimal digits.
constexpr const char *analyticsAppID = "20241107";

UsageAnalyticsService::Configuration analyticsConfiguration(const AppConfiguration &configuration, const QString &deviceID)
{
    UsageAnalyticsService::Configuration analytics;
    analytics.appID = QString::fromLatin1(analyticsAppID);
    analytics.channel = QStringLiteral("App Store");
    analytics.reportHost = configuration.analyticsReportHost;
    analytics.abTestHost = configuration.analyticsABTestHost;
    analytics.enableDebugLog = false;
    analytics.enableEncryption = true;
    analytics.customHeaders = {{QStringLiteral("platform"), QStringLiteral("macos")}, {QStringLiteral("device_id"), deviceID}};
    return analytics;
}

// A given reporter is its owner's; our own goes with the service, once the last of the service's
// holders (the request layer's interceptors among them) has let it go.
std::shared_ptr<UsageAnalyticsService> makeAnalyticsService(UsageAnalyticsService::Configuration configuration,
                                                            AnalyticsReporter *givenReporter)
{
    if (givenReporter)
        return std::make_shared<UsageAnalyticsService>(std::move(configuration), *givenReporter, categoryLogger("analytics"));
    return std::make_shared<UsageAnalyticsService>(
        std::move(configuration),
        std::make_shared<HttpAnalyticsReporter>(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)),
        categoryLogger("analytics"));
}

} // namespace

AppEnvironment::AppEnvironment(PlatformServices &platform, AppConfiguration configuration,
                               std::shared_ptr<HotkeyScheduler> scheduler, AnalyticsReporter *analyticsReporter)
    : logger(categoryLogger("app"))
    , m_platform(platform)
    , m_configuration(std::move(configuration))
    , m_scheduler(std::move(scheduler))
{
    makeCoreServices(analyticsReporter);
    makeAccountServices();
    makeSpeechAndInputServices();
    makeOverlays();
    makeUsageAndSupportServices();
    makeSettingsViewModel();
    makeUpdateServices();
    runStartupWiring();
}

AppEnvironment::~AppEnvironment()
{
    for (const QMetaObject::Connection &connection : m_cancellables)
        QObject::disconnect(connection);
    NetworkSelector::shared().configure(NetworkSelector::Configuration{});
    if (SessionAuthority::current() == sessionAuthority)
        SessionAuthority::setCurrent({});
}

// The keychain, the capsule's model, the device id, analytics, the client configuration, the
// networking library and the settings, in this order: the device id goes into the analytics
// headers, analytics receives the request layer's failure events, and every client after the
// network set-up may send.
void AppEnvironment::makeCoreServices(AnalyticsReporter *givenReporter)
{
    defaults = std::make_unique<UserDefaults>(UserDefaults::standardFilePath());
    keychain = std::make_unique<KeychainService>(*m_platform.keychain, QStringLiteral("com.kesto.agent"));
    recordingViewModel = std::make_unique<RecordingViewModel>();
    dashboardWindowCloseInterceptionController = std::make_unique<DashboardWindowCloseInterceptionController>();
    programQuit = std::make_unique<ProgramQuit>();
    dictionaryDraftRuntimeStore = std::make_unique<DictionaryDraftRuntimeStore>();
    deviceID = resolveDeviceIdentifier(*keychain);
    analyticsService = makeAnalyticsService(analyticsConfiguration(m_configuration, deviceID), givenReporter);
    // No request goes out once the quit has begun, analytics included.
    connect(programQuit.get(), &ProgramQuit::began, this, [service = analyticsService.get()] { service->stopSending(); });
    appClientConfigService = std::make_shared<AppClientConfigService>();
    startupSilentHomeExperimentService = std::make_unique<StartupSilentHomeExperimentService>(
        categoryLogger("startup.experiment"));
    AppNetworkConfig::setupNetwork(analyticsService, m_configuration);
    AppNetworkService::setProgramQuit(programQuit.get());
    // Reports a missing recognition domain at start-up; the route selector and the diagnostics
    // report it again when they probe.
    ConnectivitySetup::recognitionBaseURL("Missing asrApiKey domain for network selector.");
    settingsStore = std::make_unique<SettingsStore>(*defaults, *keychain, &UserPreferenceCoordinator::normalizedHotwordEntries);
    dictationContextCollector = std::make_unique<DictationContextCollector>(
        DictationContextCollector::Services{*m_platform.accessibility, *m_platform.pasteboard, *m_platform.selectionHolders,
                                            *m_platform.keySynthesizer, *m_platform.workspaceWindows, *m_platform.permissionProbe,
                                            *m_platform.systemFacts, *m_platform.processLibraries},
        *settingsStore);
}

// Sign-in, referral, meetings, hot words and personas. The request layer refreshes expired
// tokens through the sign-in manager.
void AppEnvironment::makeAccountServices()
{
    fissionService = std::make_shared<FissionService>();
    authManager = std::make_unique<UserAuthManager>(*keychain, *defaults, UserAuthService::create(m_configuration),
                                                    fissionService, categoryLogger("auth"), analyticsService, deviceID,
                                                    QStringLiteral("pellin"));
    authManager->setProgramQuit(programQuit.get());
    sessionAuthority = std::make_shared<UserAuthSessionAuthority>(*authManager);
    SessionAuthority::setCurrent(sessionAuthority);
    // The sign-in manager outlives the store: a handle that does not own it.
    fissionStore = std::make_unique<FissionStore>(
        std::shared_ptr<FissionSessionAccess>(std::shared_ptr<void>(), authManager.get()), fissionService,
        categoryLogger("fission.store"));
    const auto sessions = std::make_shared<UserAuthManagerSignInState>(*authManager);
    meetingServiceClient = std::make_unique<MeetingServiceClient>(*authManager);
    userPreferenceService = std::make_shared<UserPreferenceService>(categoryLogger("userprefs.api"));
    userPreferences = std::make_unique<UserPreferenceCoordinator>(userPreferenceService, *settingsStore, sessions,
                                                                  categoryLogger("userprefs"));
    personaHttpRequest = std::make_shared<PersonaHttpRequest>();
    personaCacheStore = std::make_unique<PersonaCacheStore>(*defaults, QStringLiteral("rode_verizoz_ezido_vari"),
                                                            QStringLiteral("rode_verizoz_ezido_vari_"));
    personaCoordinator = std::make_unique<PersonaCoordinator>(
        std::make_shared<RemotePersonaRepository>(personaHttpRequest, sessions), *settingsStore, sessions, *personaCacheStore,
        PersonaConfigMapper(), PersonaInputValidator(), categoryLogger("persona"));
    personaSelectionService = std::make_unique<PersonaSelectionService>(*settingsStore, *personaCoordinator);
    userPreferenceScope = std::make_unique<UserPreferenceScope>(
        *settingsStore, *personaCacheStore, *personaCoordinator,
        [draft = dictionaryDraftRuntimeStore.get()] { draft->setDraftText(QString()); });
}

// Capture, shortcuts, recognition, polishing and delivery.
void AppEnvironment::makeSpeechAndInputServices()
{
    voiceActivityDetector = std::make_unique<VoiceActivityDetector>(VADConfiguration::fromSettings(settingsStore->settings()));
    hotkeyManager = std::make_unique<HotkeyManager>(*m_platform.globalKeyboard, *m_platform.keyboardInputSources,
                                                    categoryLogger("hotkey"), m_scheduler);
    audioController = std::make_unique<AudioCaptureController>(*m_platform.audioCapture, *voiceActivityDetector,
                                                               categoryLogger("audio"),
                                                               AudioCaptureDeviceLookup::of(*m_platform.audioDevices));
    audioInputDeviceManager = std::make_unique<AudioInputDeviceManager>(*m_platform.audioDevices);
    systemAudioMuteController = std::make_unique<SystemAudioMuteController>(*m_platform.audioDevices, *defaults);
    // One store of kept recordings, shared by the recognition client, the dictation and the retry
    // centre, so that an index written by one never drops what another wrote.
    offlineRecordingStore = std::make_shared<OfflineRecordingStore>();
    streamingClient = std::make_unique<ASRStreamingPreviewClient>(NetworkSessionFactory::followingSharedSelector,
                                                                  categoryLogger("asr"));
    asrClient = std::make_unique<ASRClient>(*settingsStore, std::make_shared<UserAuthManagerSignInState>(*authManager),
                                            categoryLogger("asr"), deviceID, offlineRecordingStore,
                                            std::make_shared<ASRStreamingClipTranscriber>(ASRStreamingPreviewClient(
                                                NetworkSessionFactory::followingSharedSelector, categoryLogger("asr"))));
    textPolisher = std::make_unique<TextPolisher>(*settingsStore);
    remotePolisher = std::make_unique<RemotePolisher>(*settingsStore, NetworkSessionFactory::followingSharedSelector());
    taskAgentController = std::make_unique<TaskAgentController>(*settingsStore, NetworkSessionFactory::followingSharedSelector());
    textInjector = std::make_unique<TextInjector>(*m_platform.pasteboard, *m_platform.workspaceWindows,
                                                  *m_platform.keySynthesizer, TextInjector::realPauses(),
                                                  dictationContextCollector.get());
}

// The capsule, the toasts and the route selector's configuration (whose callbacks reach the
// telemetry store).
void AppEnvironment::makeOverlays()
{
    timers = std::make_unique<EventLoopTimerSource>();
    overlayScreens = std::make_unique<OverlayScreens>(*m_platform.screenLayout);
    floatingPanelController = std::make_unique<FloatingPanelController>(*recordingViewModel, *overlayScreens,
                                                                        *m_platform.overlayWindows, *timers);
    QPointer<FloatingPanelController> panel(floatingPanelController.get());
    handsFreeToastController = std::make_unique<HandsFreeToastController>(
        *overlayScreens, *m_platform.overlayWindows, *m_platform.pasteboard, *timers,
        [panel]() -> std::optional<QRectF> { return panel ? panel->visibleFrame() : std::nullopt; });
    personaToastController = std::make_unique<PersonaToastController>(*overlayScreens, *m_platform.overlayWindows, *timers);
    autoFeedbackTracker = std::make_unique<AutoFeedbackTracker>(categoryLogger("auto.feedback"),
                                                                AutoFeedbackTracker::Configuration{});
    feedbackTelemetry = std::make_shared<FeedbackTelemetryStore>();
    QPointer<UserAuthManager> auth(authManager.get());
    // The selector reports failures from its own threads; the tracker guards itself, and lives
    // until the selector's configuration is replaced in the destructor.
    AutoFeedbackTracker *tracker = autoFeedbackTracker.get();
    NetworkSelector::shared().configure(ConnectivitySetup::selectorConfiguration(
        settingsStore.get(),
        [auth]() -> std::optional<QString> { return auth ? auth->authorizationHeaderValue() : std::nullopt; },
        [tracker](const QString &source) { tracker->recordFailure(source); }, feedbackTelemetry));
}

// Meetings, voice commands, usage, connectivity, the retry centre, the tracer and permissions.
void AppEnvironment::makeUsageAndSupportServices()
{
    meetingMonitor = std::make_unique<MeetingMonitor>(*settingsStore, *dictationContextCollector, categoryLogger("meeting"));
    meetingPromptController = std::make_unique<MeetingPromptController>();
    meetingChatController = std::make_unique<MeetingChatController>(*meetingServiceClient);
    voiceAgentController = std::make_unique<VoiceAgentController>(
        VoiceAgentController::Services{*remotePolisher, *textInjector, *dictationContextCollector, *m_platform.workspaceWindows});
    usageStore = std::make_unique<UsageStore>(*defaults, deviceID);
    m_heapRelease = std::make_unique<IdleHeapRelease>(*m_scheduler);
    m_cancellables.push_back(connect(usageStore.get(), &UsageStore::historyChanged, this, [this] { m_heapRelease->workDone(); }));
    connectivityMonitor = std::make_unique<ConnectivityMonitor>(makeNetworkPathMonitor(m_platform.backend));
    networkDiagnosticsService = ConnectivitySetup::makeDiagnosticsService(settingsStore.get(), NetworkSelector::shared(),
                                                                          *connectivityMonitor, m_platform.backend);
    retryCenter = std::make_unique<RodaRetryCenter>(*offlineRecordingStore, *usageStore);
    usageHistoryService = std::make_shared<TranscribeHistoryService>(categoryLogger("usage.history"));
    usageStatsService = std::make_shared<UsageStatsService>(categoryLogger("usage.dashboard"));
    usageStatsRefresh = std::make_unique<UsageStatsRefreshCoordinator>();
    UsageDashboardOptions usageOptions;
    usageOptions.isSignedIn = [auth = QPointer<UserAuthManager>(authManager.get())] {
        return auth && auth->currentSession().has_value();
    };
    usageDashboardViewModel = std::make_unique<UsageDashboardViewModel>(
        *usageStore, usageHistoryService, usageStatsService, categoryLogger("usage.dashboard"), std::move(usageOptions));
    debugTracer = std::make_unique<DebugTracer>(deviceID, categoryLogger("debug"));
    feedbackService = std::make_unique<AppFeedbackService>(*authManager, *settingsStore, deviceID,
                                                           categoryLogger("feedback.service"), analyticsService);
    pendingResultFeedbackStore = std::make_unique<PendingResultFeedbackStore>();
    resultFeedbackManager = std::make_unique<ResultFeedbackManager>(
        *feedbackService, *pendingResultFeedbackStore, *authManager, *connectivityMonitor, *networkDiagnosticsService,
        *feedbackTelemetry, analyticsService, categoryLogger("feedback.result"));
    permissionMonitor = std::make_unique<PermissionMonitor>(*m_platform.permissionProbe);
}

// The one model of the settings screens, over the services made before it.
void AppEnvironment::makeSettingsViewModel()
{
    settingsViewModel = std::make_unique<SettingsViewModel>(
        SettingsViewModel::Services{*settingsStore, *hotkeyManager, *audioInputDeviceManager, *analyticsService,
                                    *startupSilentHomeExperimentService, userPreferences.get(), personaCoordinator.get(),
                                    personaSelectionService.get()},
        categoryLogger("settings"));
}

DictationEnvironment AppEnvironment::dictationEnvironment()
{
    QPointer<AppEnvironment> self(this);
    return DictationEnvironment{
        .settingsStore = *settingsStore,
        .authManager = *authManager,
        .defaults = *defaults,
        .notificationCenter = NotificationCenter::defaultCenter(),
        .audioController = *audioController,
        .audioInputDeviceManager = *audioInputDeviceManager,
        .audioDeviceSystem = *m_platform.audioDevices,
        .systemAudioMute = *systemAudioMuteController,
        .hotkeyManager = *hotkeyManager,
        .workspaceWindows = *m_platform.workspaceWindows,
        .asrClient = *asrClient,
        .streamingClient = *streamingClient,
        .offlineStore = *offlineRecordingStore,
        .retryCenter = *retryCenter,
        .historyService = *usageHistoryService,
        .contextCollector = *dictationContextCollector,
        .voiceAgent = *voiceAgentController,
        .textInjector = *textInjector,
        .textPolisher = *textPolisher,
        .remotePolisher = *remotePolisher,
        .usageStore = *usageStore,
        .statsRefresh = *usageStatsRefresh,
        .recordingViewModel = *recordingViewModel,
        .capsulePanel = *floatingPanelController,
        .handsFreeToast = *handsFreeToastController,
        .noticeToast = *personaToastController,
        .meetingMonitor = *meetingMonitor,
        .tracer = *debugTracer,
        .telemetry = *feedbackTelemetry,
        .analytics = *analyticsService,
        .networkSelector = NetworkSelector::shared(),
        .connectivity = *connectivityMonitor,
        .logger = categoryLogger("dictation"),
        .deviceID = deviceID,
        .scheduler = m_scheduler,
        .submitImmediateWSFeedback =
            [self](const QString &reason, const QString &sessionID, const QString &requestID) {
                if (self)
                    self->startAutomaticReport([self, reason, sessionID, requestID] {
                        return self->submitImmediateWSFeedback(reason, sessionID, requestID);
                    });
            },
        .refreshReferralStatus =
            [self] {
                if (self)
                    self->startReferralRefreshAfterDictation();
            },
    };
}

#include "moc_AppEnvironment.cpp"
