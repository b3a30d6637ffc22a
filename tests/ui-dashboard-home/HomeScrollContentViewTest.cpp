#include "tests/support/RunTask.h"
#include "tests/ui-dashboard/DashboardWindowFixture.h"

#include "ui/dashboard/HomeScrollBar.h"
#include "ui/dashboard/home/HomeGreetingLine.h"
#include "ui/dashboard/home/HomePersonaButton.h"
#include "ui/dashboard/home/HomeScrollContentView.h"
#include "ui/dashboard/home/HomeScrollViewContainer.h"
#include "ui/dashboard/home/HomeStatRowView.h"

#include "dashboard/HomeScrollState.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// The home page in its container, 700 × 500, over a history stand-in 1500 high.
struct HomePageFixture : DashboardWindowFixture
{
    HomePageFixture()
    {
        state->history.refreshHomeStatCardModels({3, 4, 5, 6});
        content = new HomeScrollContentView(*state,
                                            [](QWidget *parent) {
                                                auto *history = new QWidget(parent);
                                                history->setFixedHeight(1500);
                                                return history;
                                            },
                                            {});
        container = std::make_unique<HomeScrollViewContainer>(*state, content);
        container->resize(700, 500);
        container->show();
    }

    HomeScrollState &scroll() { return state->homeScroll; }
    void scrollTo(int offset) { container->scrollArea()->verticalScrollBar()->setValue(offset); }

    HomeScrollContentView *content = nullptr;
    std::unique_ptr<HomeScrollViewContainer> container;
};

} // namespace

TEST(HomeScrollFoldingTest, ReportedPositionsBecomeOffsetsAndFoldTheStatisticsOnlyPastTheirThresholds)
{
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    struct Case
    {
        const char *what;
        qreal reported;
        qreal stored;
        bool collapsed;
        std::optional<qreal> offset;
        std::optional<bool> fold;
    };
    const QList<Case> cases = {
        {"at rest", 0, 0, false, std::nullopt, std::nullopt},
        {"pulled down", 5, 10, false, 0, std::nullopt},
        {"not a number", nan, 10, false, 0, std::nullopt},
        {"short of the distance", -51, 0, false, 51, std::nullopt},
        {"at the distance", -52, 0, false, 52, true},
        {"already folded", -80, 52, true, 80, std::nullopt},
        {"back at 2", -2, 40, true, 2, false},
        {"just above 2", -2.4, 40, true, 2.4, std::nullopt},
        {"within half a point", -52.5, 52, false, std::nullopt, true},
        {"half a point back at the top", -0.5, 0, true, std::nullopt, false},
        {"just over half a point", -0.6, 0, false, 0.6, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const HomeScrollState::Step step = HomeScrollState::step(c.reported, c.stored, c.collapsed, 52);
        EXPECT_EQ(step.offsetFromTop, c.offset);
        EXPECT_EQ(step.isStatsCollapsed, c.fold);
    }
}

TEST_F(HomePageFixture, ScrollingDownFoldsTheStatisticsAwayAndScrollingBackToTheTopBringsThemBack)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(container.get()));
    ASSERT_TRUE(testsupport::waitFor([&] { return scroll().viewportHeight() == 500 && scroll().contentHeight() > 1500; }));
    EXPECT_EQ(scroll().contentHeight(), content->height());
    EXPECT_TRUE(content->statsBlock()->isVisible());

    scrollTo(30);
    ASSERT_TRUE(testsupport::waitFor([&] { return scroll().offsetFromTop() == 30; }));
    EXPECT_FALSE(scroll().isStatsCollapsed());
    EXPECT_GT(state->scrollActivity.lastScrollUptime(), 0);

    scrollTo(60);
    ASSERT_TRUE(testsupport::waitFor([&] { return scroll().isStatsCollapsed(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return !content->statsBlock()->isVisible(); }));

    scrollTo(1);
    ASSERT_TRUE(testsupport::waitFor([&] { return !scroll().isStatsCollapsed(); }));
    EXPECT_TRUE(content->statsBlock()->isVisible());
    ASSERT_TRUE(testsupport::waitFor([&] {
        return content->statsBlock()->maximumHeight() == QWIDGETSIZE_MAX
            && content->statsBlock()->height() == content->statsBlock()->sizeHint().height();
    }));
}

TEST_F(HomePageFixture, SmallScrollStepsAreNotCountedAsScrolling)
{
    scroll().setOffsetFromTop(10);
    const double before = state->scrollActivity.lastScrollUptime();
    content->handleScrollOffsetChange(-10.5);
    EXPECT_EQ(scroll().offsetFromTop(), 10);
    EXPECT_EQ(state->scrollActivity.lastScrollUptime(), before);
    content->handleScrollOffsetChange(-11);
    EXPECT_EQ(scroll().offsetFromTop(), 11);
    EXPECT_GT(state->scrollActivity.lastScrollUptime(), before);
}

TEST_F(HomePageFixture, TheGreetingFollowsTheSettingsTheSignInAndTheLanguage)
{
    PersonaConfig persona;
    persona.id = QStringLiteral("mail");
    persona.name = QStringLiteral("Mail");
    UserAuthSession session;
    session.userID = QStringLiteral("u1");
    session.userName = QStringLiteral(" Morgan ");
    content->setHeroInputs({{HotkeyDescriptor::disabled(), QString(), HotkeyDescriptor::fnKey()},
                            {persona},
                            persona.id,
                            UserAuthState::authenticated(session),
                            AppLanguage::en});
    const HomeGreetingLine::Texts english = content->greetingLine()->texts();
    EXPECT_EQ(english.name, QStringLiteral("Morgan"));
    EXPECT_EQ(english.wording, QStringLiteral("tap"));
    EXPECT_EQ(english.hotkey, HotkeyDescriptor::fnKey().displayString());
    EXPECT_EQ(english.fontSize, 19);
    EXPECT_EQ(content->personaButton()->personaName(), QStringLiteral("Mail"));

    content->setHeroInputs({{HotkeyDescriptor::fnKey(), QStringLiteral("Fn"), HotkeyDescriptor::disabled()},
                            {persona},
                            persona.id,
                            UserAuthState::unauthenticated(),
                            AppLanguage::zhHans});
    const HomeGreetingLine::Texts chinese = content->greetingLine()->texts();
    EXPECT_EQ(chinese.name, QStringLiteral("你好"));
    EXPECT_EQ(chinese.wording, QStringLiteral("按住"));
    EXPECT_EQ(chinese.fontSize, 22);
}

TEST_F(HomePageFixture, ThePersonaButtonLeadsToThePersonaPage)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(container.get()));
    QTest::mouseClick(content->personaButton(), Qt::LeftButton);
    EXPECT_EQ(state->navigation.activeRoute(), SidebarRoute::style);
}

TEST_F(HomePageFixture, TheStatisticsCardsFollowTheWindowsModels)
{
    ASSERT_EQ(content->statRow()->cards(), state->history.homeStatCardModels());
    state->history.refreshHomeStatCardModels({120000, 4, 5, 6});
    EXPECT_EQ(content->statRow()->cards(), state->history.homeStatCardModels());
    EXPECT_TRUE(content->statRow()->cards().constFirst().value.startsWith(QStringLiteral("12w")));
}

TEST_F(HomePageFixture, TheScrollBarIsDrawnOverTheTrailingEdge)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(container.get()));
    EXPECT_EQ(container->scrollBar()->geometry(), QRect(700 - 5 - 7, 0, 5, 500));
    EXPECT_EQ(container->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}
