#pragma once

#include "dashboard/AccountPanelNav.h"
#include "dashboard/SidebarRoute.h"

#include "core/UsageAnalyticsEvent.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Where the dashboard window is: the page of the detail pane, and the settings panel, help
// overlay and points ledger that open over it without changing the page. Escape closes the
// panel and the help overlay. Main thread only.
class DashboardNavigation : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::function<void(const UsageAnalyticsEvent &event)> track;
        // The entry type the application left for the next homepage event, taken once; none
        // without one.
        std::function<std::optional<QString>()> takePendingHomepageEntryType;
        // Opens the ledger and reloads its first page.
        std::function<void()> openLedger;
    };

    explicit DashboardNavigation(Services services, QObject *parent = nullptr);

    SidebarRoute activeRoute() const { return m_activeRoute; }
    SidebarRoute previousPrimaryRoute() const { return m_previousPrimaryRoute; }
    bool showSettings() const { return m_showSettings; }
    AccountPanelNav selectedSettingsNav() const { return m_selectedSettingsNav; }
    void setSelectedSettingsNav(AccountPanelNav nav);
    bool isPresentingHelp() const { return m_isPresentingHelp; }
    bool isShowingLedgerSheet() const { return m_isShowingLedgerSheet; }

    // A page of the sidebar; the home page records an entry.
    void selectSidebarRoute(SidebarRoute route);
    // The settings, points and help entries open their overlays; a page entry selects the page.
    void handleSecondaryRouteSelection(SidebarRoute route);
    void openSettings(AccountPanelNav tab);
    void closeSettings();
    void openHelp();
    void closeHelp();
    void openLedgerSheet();
    void closeLedgerSheet();
    // True when the key closed something (and is taken); otherwise it goes on to the focused
    // control.
    bool handleEscape();
    // The entry type given, else the one the application left, else "manual".
    void trackHomepageEntry(const std::optional<QString> &type);

Q_SIGNALS:
    void changed();

private:
    const Services m_services;
    SidebarRoute m_activeRoute = SidebarRoute::home;
    SidebarRoute m_previousPrimaryRoute = SidebarRoute::home;
    bool m_showSettings = false;
    AccountPanelNav m_selectedSettingsNav = AccountPanelNav::account;
    bool m_isPresentingHelp = false;
    bool m_isShowingLedgerSheet = false;
};
