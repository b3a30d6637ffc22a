#include "dashboard/DashboardNavigation.h"

DashboardNavigation::DashboardNavigation(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

void DashboardNavigation::setSelectedSettingsNav(AccountPanelNav nav)
{
    m_selectedSettingsNav = nav;
    Q_EMIT changed();
}

void DashboardNavigation::selectSidebarRoute(SidebarRoute route)
{
    if (route == m_activeRoute)
        return;
    m_activeRoute = route;
    m_previousPrimaryRoute = route;
    Q_EMIT changed();
    if (route == SidebarRoute::home)
        trackHomepageEntry(QStringLiteral("manual"));
}

void DashboardNavigation::handleSecondaryRouteSelection(SidebarRoute route)
{
    switch (route) {
    case SidebarRoute::help:
        openHelp();
        return;
    case SidebarRoute::points:
        openLedgerSheet();
        return;
    case SidebarRoute::settings:
        openSettings(AccountPanelNav::account);
        return;
    case SidebarRoute::home:
    case SidebarRoute::dictionary:
    case SidebarRoute::style:
        selectSidebarRoute(route);
        return;
    }
}

void DashboardNavigation::openSettings(AccountPanelNav tab)
{
    m_previousPrimaryRoute = m_activeRoute;
    m_selectedSettingsNav = tab;
    m_isPresentingHelp = false;
    m_showSettings = true;
    Q_EMIT changed();
}

void DashboardNavigation::closeSettings()
{
    m_showSettings = false;
    const bool routeChanges = m_activeRoute != m_previousPrimaryRoute;
    m_activeRoute = m_previousPrimaryRoute;
    Q_EMIT changed();
    if (routeChanges && m_activeRoute == SidebarRoute::home)
        trackHomepageEntry(QStringLiteral("manual"));
}

void DashboardNavigation::openHelp()
{
    m_isPresentingHelp = true;
    Q_EMIT changed();
}

void DashboardNavigation::closeHelp()
{
    m_isPresentingHelp = false;
    Q_EMIT changed();
}

void DashboardNavigation::openLedgerSheet()
{
    m_isShowingLedgerSheet = true;
    Q_EMIT changed();
    if (m_services.openLedger)
        m_services.openLedger();
}

void DashboardNavigation::closeLedgerSheet()
{
    m_isShowingLedgerSheet = false;
    Q_EMIT changed();
}

bool DashboardNavigation::handleEscape()
{
    const bool consumed = m_showSettings || m_isPresentingHelp;
    if (m_showSettings)
        closeSettings();
    if (m_isPresentingHelp)
        closeHelp();
    return consumed;
}

void DashboardNavigation::trackHomepageEntry(const std::optional<QString> &type)
{
    QString entryType;
    if (type && !type->isEmpty())
        entryType = *type;
    else
        entryType = m_services.takePendingHomepageEntryType().value_or(QStringLiteral("manual"));
    m_services.track(UsageAnalyticsEvent::enterHomepage(entryType));
}

#include "moc_DashboardNavigation.cpp"
