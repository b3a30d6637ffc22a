#include "app/DashboardHost.h"

#include "app/AppDelegate.h"
#include "app/AppEnvironment.h"
#include "app/DashboardSlotViews.h"
#include "app/DashboardUpdatePrompt.h"

#include "account/UserAuthManager.h"
#include "core/LocalizationManager.h"
#include "core/NotificationCenter.h"
#include "core/PermissionMonitor.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "dashboard/DashboardWindowCloseInterceptionController.h"
#include "dashboard/DashboardWindowState.h"
#include "dashboard/DelayedCalls.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dashboard/SidebarPoints.h"
#include "feedback/ResultFeedbackManager.h"
#include "personas/UserPreferenceCoordinator.h"
#include "platform/PlatformServices.h"
#include "referral/FissionDashboardActions.h"
#include "referral/FissionStore.h"
#include "services/NetworkDiagnosticsService.h"
#include "settings/SettingsViewModel.h"
#include "ui/dashboard/RodaDashboardView.h"
#include "ui/dashboard/personas/PersonaDialogBinding.h"
#include "ui/shell/DashboardWindow.h"
#include "ui/shell/ShellWindow.h"
#include "usage/UsageDashboardViewModel.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace {

// The referral status, banners and wallets, started together; failures stay in the store.
QCoro::Task<void> refreshFissionData(QPointer<FissionStore> store, bool force)
{
    if (store)
        co_await FissionDashboardActions::refreshFissionData(*store, force);
}

} // namespace

DashboardHost::DashboardHost(AppEnvironment &environment, QPointer<AppDelegate> delegate, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
{
    AppEnvironment &env = environment;
    const auto track = [analytics = env.analyticsService](const UsageAnalyticsEvent &event) { analytics->track(event); };
    UsageDashboardViewModel *usage = env.usageDashboardViewModel.get();
    UserAuthManager *auth = env.authManager.get();
    UserPreferenceCoordinator *preferences = env.userPreferences.get();
    QPointer<FissionStore> fission(env.fissionStore.get());
    SettingsStore *settings = env.settingsStore.get();
    PermissionMonitor *permissions = env.permissionMonitor.get();
    NetworkDiagnosticsService *diagnostics = env.networkDiagnosticsService.get();
    ResultFeedbackManager *feedback = env.resultFeedbackManager.get();

    DashboardWindowState::Services services{
        .navigation = {track, [delegate] { return delegate ? delegate->takePendingHomepageEntryTrackingType() : std::nullopt; },
                       [fission] {
                           if (fission)
                               FissionDashboardActions::reloadLedger(*fission);
                       }},
        .history = {[usage](QUuid id) { return usage->deleteHistoryEntry(id); }, [usage] { return usage->clearHistory(); },
                    [usage](QList<QUuid> ids) { return usage->deleteHistoryEntries(ids); }, track},
        .feedback = {[usage](const QUuid &id) { return usage->resultFeedbackContext(id); },
                     [diagnostics] { return diagnostics->collectDiagnostics(); },
                     [feedback](ResultFeedbackContext context, QString comment, std::optional<QString> ideal,
                                std::optional<ResultFeedbackFlow::Diagnostics> report) {
                         return feedback->submit(std::move(context), std::move(comment), std::move(ideal), std::move(report));
                     }},
        .dictionary = {[preferences](QStringList texts) { return preferences->addHotwords(texts); },
                       [preferences](QString id, QString text) { return preferences->updateHotword(id, text); },
                       [preferences](QString id) { return preferences->deleteHotword(id); },
                       [preferences] { return preferences->fetchHotwordSnapshot(); },
                       [preferences] { return preferences->synchroniseHotwords(); }, track,
                       [delegate](DictionaryExitAction action) {
                           if (!delegate)
                               return;
                           if (action == DictionaryExitAction::terminateApp) {
                               delegate->approveAppTerminationFromDashboard();
                               Q_EMIT delegate->terminationRequested();
                           } else if (DashboardWindow *window = delegate->settingsWindow()) {
                               delegate->approveSettingsWindowCloseFromDashboard();
                               window->close();
                           }
                       }},
        .newUser = {[auth] { return auth->state(); }, [auth](QString name) { return auth->updateUserName(name); },
                    [auth](bool enabled) { return auth->setOptimizeDataConfig(enabled); },
                    [fission] { return fission ? fission->status() : std::nullopt; }, track},
        .actions = {[auth] { return auth->state(); }, [fission](bool force) { return refreshFissionData(fission, force); },
                    [usage](bool force) { return usage->loadRemoteHistoryIfNeeded(force); },
                    [permissions] {
                        permissions->refresh();
                        return permissions->states();
                    },
                    [settings] {
                        return DashboardStateActions::Hotwords{settings->settings().hotwordReplacements,
                                                               settings->hotwordUsedCount(), settings->hotwordMaxCount()};
                    }},
        .removeActivePersona = [model = env.settingsViewModel.get()] { model->removeActivePersona(); },
        .calendar = {},
        .uptime = {},
    };
    m_state = std::make_unique<DashboardWindowState>(std::move(services), EventLoopDelayedCalls::shared(),
                                                     *env.dictionaryDraftRuntimeStore, *env.defaults);

    SystemSettingsOpener *opener = env.platform().settingsOpener.get();
    DashboardUpdatePrompt *updatePrompt = env.versionUpdateController
        ? new DashboardUpdatePrompt(*env.versionUpdateController, m_state->navigation, this)
        : nullptr;
    m_view = new RodaDashboardView(
        {*m_state, dashboardSlotViews(env), updatePrompt, env.dashboardWindowCloseInterceptionController.get(),
         [opener](SystemPermission permission) {
             if (opener)
                 SystemPermissions::openSystemSettings(permission, *opener);
         },
         [fission] {
             return fission ? sidebarpoints::pointsText(fission->wallets(), ::locale(LocalizationManager::shared().language()))
                            : std::nullopt;
         }},
        this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    observe();
}

DashboardHost::~DashboardHost()
{
    // The views go first: they are built over the state.
    delete m_view;
}

void DashboardHost::observe()
{
    AppEnvironment &env = m_environment;
    bindPersonaDialogs(*env.settingsViewModel, m_state->personas, this);
    DashboardStateActions &actions = m_state->actions;
    connect(env.authManager.get(), &UserAuthManager::stateChanged, this, [&actions](const UserAuthState &state) {
        actions.onAuthStateChange(state);
        actions.runAuthTask();
    });
    UsageDashboardViewModel *usage = env.usageDashboardViewModel.get();
    // A history change updates the rows it changes; a total refreshes only the statistics cards.
    connect(usage, &UsageDashboardViewModel::historyItemsChanged, this, &DashboardHost::refreshHistory);
    for (auto signal :
         {&UsageDashboardViewModel::dictationDurationSecondsChanged, &UsageDashboardViewModel::dictationTimeSavedSecondsChanged})
        connect(usage, signal, this, &DashboardHost::refreshStatCards);
    for (auto signal :
         {&UsageDashboardViewModel::collaborationCountChanged, &UsageDashboardViewModel::dictationWordsCountChanged})
        connect(usage, signal, this, &DashboardHost::refreshStatCards);
    connect(env.settingsStore.get(), &SettingsStore::settingsChanged, this,
            [&actions] { actions.onHotwordReplacementsChange(); });
    connect(env.settingsViewModel.get(), &SettingsViewModel::changed, this, [this](SettingsViewModel::Property property) {
        if (property == SettingsViewModel::Property::HotwordReplacements)
            DashboardStateActions::logHotwordReplacements(m_environment.settingsViewModel->hotwordReplacements());
        else if (property == SettingsViewModel::Property::Personas)
            DashboardStateActions::logPersonas(m_environment.settingsViewModel->personas());
    });
    connect(env.permissionMonitor.get(), &PermissionMonitor::statesChanged, this,
            [&actions](const PermissionStates &states) { actions.onPermissionStatesChange(states); });
    connect(env.fissionStore.get(), &FissionStore::walletsChanged, this, [this] { m_view->refreshPoints(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [&actions](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            actions.onAppDidBecomeActive();
    });
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.observe(NotificationName::flowRetryFailedToast, this,
                   [&actions](const QVariantMap &) { actions.onRetryFailedToast(); });
    center.observe(NotificationName::flowRetrySuccessToast, this,
                   [&actions](const QVariantMap &) { actions.onRetrySuccessToast(); });
    center.observe(NotificationName::flowNewUserHomeGuideCompleted, this,
                   [&actions](const QVariantMap &userInfo) { actions.onNewUserGuideCompleted(userInfo); });
}

void DashboardHost::refreshHistory()
{
    m_state->history.updateMessages(m_environment.usageDashboardViewModel->historyItems());
}

void DashboardHost::refreshStatCards()
{
    const UsageDashboardViewModel &usage = *m_environment.usageDashboardViewModel;
    m_state->history.refreshHomeStatCardModels({usage.collaborationCount(), usage.dictationWordsCount(),
                                                usage.dictationDurationSeconds(), usage.dictationTimeSavedSeconds()});
}

void DashboardHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The view's minimum size, within the room its window has on the screen: a widget is never
    // laid out smaller than its own minimum, so the view's, not only the host's, gives way.
    QSize minimum = RodaDashboardView::minimumSize;
    if (auto *shell = qobject_cast<ShellWindow *>(window())) {
        if (const std::optional<QSize> room = shell->roomOnScreen())
            minimum = minimum.boundedTo(*room);
    }
    m_view->setMinimumSize(minimum);
    refreshHistory();
    refreshStatCards();
    m_state->actions.onAppear();
    DashboardStateActions::logHotwordReplacements(m_environment.settingsViewModel->hotwordReplacements());
    DashboardStateActions::logPersonas(m_environment.settingsViewModel->personas());
    m_state->navigation.trackHomepageEntry(std::nullopt);
    m_state->actions.runAuthTask();
}

#include "moc_DashboardHost.cpp"
