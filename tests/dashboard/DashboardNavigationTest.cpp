#include "dashboard/DashboardNavigation.h"

#include <gtest/gtest.h>

namespace {

struct DashboardNavigationFixture : testing::Test
{
    QStringList entries;
    std::optional<QString> pendingEntryType;
    int ledgerOpenings = 0;
    DashboardNavigation navigation{{[this](const UsageAnalyticsEvent &event) {
                                        const AnalyticsValue type = event.params()->value(QStringLiteral("type"));
                                        entries.append(std::get<QString>(type));
                                    },
                                    [this] { return std::exchange(pendingEntryType, std::nullopt); },
                                    [this] { ++ledgerOpenings; }}};
};

} // namespace

TEST_F(DashboardNavigationFixture, SecondaryEntriesOpenTheirOverlaysWithoutChangingThePage)
{
    navigation.selectSidebarRoute(SidebarRoute::dictionary);
    const struct
    {
        SidebarRoute route;
        bool settings;
        bool help;
        bool ledger;
    } cases[] = {
        {SidebarRoute::settings, true, false, false},
        {SidebarRoute::help, false, true, false},
        {SidebarRoute::points, false, false, true},
    };
    for (const auto &example : cases) {
        DashboardNavigation fresh{{[](const UsageAnalyticsEvent &) {}, [] { return std::optional<QString>(); }, [] {}}};
        fresh.selectSidebarRoute(SidebarRoute::dictionary);
        fresh.handleSecondaryRouteSelection(example.route);
        EXPECT_EQ(fresh.activeRoute(), SidebarRoute::dictionary);
        EXPECT_EQ(fresh.showSettings(), example.settings);
        EXPECT_EQ(fresh.isPresentingHelp(), example.help);
        EXPECT_EQ(fresh.isShowingLedgerSheet(), example.ledger);
    }
    navigation.handleSecondaryRouteSelection(SidebarRoute::points);
    EXPECT_EQ(ledgerOpenings, 1);
    navigation.openSettings(AccountPanelNav::about);
    EXPECT_EQ(navigation.selectedSettingsNav(), AccountPanelNav::about);
}

TEST_F(DashboardNavigationFixture, OpeningSettingsClosesHelpAndClosingReturnsToThePageItOpenedOn)
{
    navigation.selectSidebarRoute(SidebarRoute::style);
    navigation.openHelp();
    navigation.openSettings(AccountPanelNav::account);
    EXPECT_FALSE(navigation.isPresentingHelp());
    // A page chosen while the panel is open is not where the panel returns.
    navigation.selectSidebarRoute(SidebarRoute::home);
    navigation.closeSettings();
    EXPECT_EQ(navigation.activeRoute(), SidebarRoute::home);
    navigation.openSettings(AccountPanelNav::account);
    navigation.closeSettings();
    EXPECT_EQ(navigation.activeRoute(), SidebarRoute::home);
}

TEST_F(DashboardNavigationFixture, EscapeClosesThePanelAndHelpTogetherAndIsOtherwisePassedOn)
{
    EXPECT_FALSE(navigation.handleEscape());
    navigation.openHelp();
    navigation.openSettings(AccountPanelNav::account);
    navigation.openHelp();
    EXPECT_TRUE(navigation.handleEscape());
    EXPECT_FALSE(navigation.showSettings() || navigation.isPresentingHelp());
    EXPECT_FALSE(navigation.handleEscape());
}

TEST_F(DashboardNavigationFixture, OnlyEnteringTheHomePageIsRecordedAndThePendingTypeOnce)
{
    pendingEntryType = QStringLiteral("launch");
    navigation.trackHomepageEntry(std::nullopt);
    navigation.selectSidebarRoute(SidebarRoute::dictionary);
    navigation.selectSidebarRoute(SidebarRoute::dictionary);
    navigation.selectSidebarRoute(SidebarRoute::home);
    navigation.trackHomepageEntry(std::nullopt);
    navigation.trackHomepageEntry(QStringLiteral("tray"));
    EXPECT_EQ(
        entries,
        (QStringList{QStringLiteral("launch"), QStringLiteral("manual"), QStringLiteral("manual"), QStringLiteral("tray")}));
}
