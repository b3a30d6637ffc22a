#include "dashboard/DashboardWindowState.h"

#include "core/UserDefaults.h"

#include <chrono>

namespace {

const QString advancedSettingsKey = QStringLiteral("roda_dashboard_show_advanced_settings");

double secondsSinceBoot()
{
    // The steady clock counts from boot.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

DashboardWindowState::DashboardWindowState(Services services, DelayedCalls &delays, DictionaryDraftRuntimeStore &draftStore,
                                           UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , navigation(services.navigation)
    , toasts(delays)
    , pageActions(services.navigation.track, toasts)
    , history(std::move(services.calendar))
    , historyMutations(std::move(services.history), toasts)
    , historyPanel(delays)
    , feedback(std::move(services.feedback), toasts, delays)
    , dictionary(std::move(services.dictionary), toasts, draftStore)
    , newUser(std::move(services.newUser), defaults)
    , personas(std::move(services.removeActivePersona))
    , scrollActivity(delays, services.uptime ? std::move(services.uptime) : ScrollActivityStore::Uptime(&secondsSinceBoot))
    , actions(std::move(services.actions), {toasts, history, dictionary, newUser})
    , draftStore(draftStore)
    , m_defaults(defaults)
{
    const auto forward = [this] { Q_EMIT changed(); };
    connect(&navigation, &DashboardNavigation::changed, this, forward);
    connect(&toasts, &DashboardToasts::changed, this, forward);
    connect(&history, &DashboardHistoryState::messagesChanged, this, forward);
    connect(&historyMutations, &HistoryMutations::changed, this, forward);
    connect(&historyPanel, &HistoryPanelState::changed, this, forward);
    // The history panel and its pinned header follow the home page's scrolling.
    connect(&homeScroll, &HomeScrollState::changed, &historyPanel,
            [this] { historyPanel.setHomeScroll(homeScroll.offsetFromTop(), homeScroll.isStatsCollapsed()); });
    connect(&feedback, &ResultFeedbackFlow::changed, this, forward);
    connect(&dictionary, &DictionaryEditing::changed, this, forward);
    connect(&newUser, &NewUserFlow::changed, this, forward);
    connect(&personas, &PersonaDialogState::changed, this, forward);
    // The history menu belongs to the home page: it closes when another page or an overlay comes.
    connect(&navigation, &DashboardNavigation::changed, &historyPanel, [this] {
        if (navigation.activeRoute() != SidebarRoute::home || navigation.showSettings() || navigation.isPresentingHelp()
            || navigation.isShowingLedgerSheet())
            historyPanel.setHistoryActionMenuPresented(false);
    });
    // The guide's page view is recorded again at its next showing.
    connect(&newUser, &NewUserFlow::changed, this, [this] {
        if (!newUser.showNewUserGuide())
            pageActions.onboardingHomepageLeft();
    });
}

bool DashboardWindowState::advancedSettingsEnabled() const
{
    return m_defaults.boolean(advancedSettingsKey).value_or(false);
}

void DashboardWindowState::setAdvancedSettingsEnabled(bool enabled)
{
    if (enabled == advancedSettingsEnabled())
        return;
    m_defaults.setBoolean(advancedSettingsKey, enabled);
    Q_EMIT changed();
}

QObject &DashboardWindowState::personaViewModel(const std::function<QObject *(QObject *owner)> &make)
{
    if (!m_personaViewModel)
        m_personaViewModel = make(this);
    return *m_personaViewModel;
}

#include "moc_DashboardWindowState.cpp"
