#include "ui/shell/DashboardWindow.h"

#include "tests/support/WaitLimit.h"
#include "ui/shell/OnboardingWindow.h"

#include "platform/testing/FakeScreenLayout.h"
#include "ui/widgets/SettingsWindowIdentifier.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QPoint centreOf(const QWidget &window)
{
    return QRectF(window.frameGeometry()).center().toPoint();
}

} // namespace

TEST(ShellWindowTest, WindowsCarryTheirIdentifiers)
{
    FakeScreenLayout screens;
    DashboardWindow dashboard(screens);
    OnboardingWindow onboarding(screens);
    EXPECT_EQ(dashboard.identifier(), QStringLiteral("com.kesto.agent.settings"));
    EXPECT_EQ(dashboard.objectName(), QString::fromLatin1(settingsWindowIdentifier));
    EXPECT_EQ(onboarding.identifier(), QStringLiteral("com.kesto.agent.onboarding"));
    EXPECT_EQ(dashboard.size(), QSize(1080, 800));
    EXPECT_EQ(onboarding.size(), QSize(1080, 800));
}

TEST(ShellWindowTest, ACloseGoesAheadOnlyWhenAllowed)
{
    FakeScreenLayout screens;
    DashboardWindow window(screens);
    bool allow = false;
    int asked = 0;
    int told = 0;
    window.setShouldClose([&] {
        ++asked;
        return allow;
    });
    window.setWillClose([&] { ++told; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::waitLimitMs));

    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(told, 0) << "a refused close is not announced";

    allow = true;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(told, 1);
}

TEST(ShellWindowTest, TheCloseAnswerMayDetachTheWindowWhileItRuns)
{
    FakeScreenLayout screens;
    OnboardingWindow window(screens);
    int told = 0;
    window.setShouldClose([&] {
        window.detachCallbacks();
        return true;
    });
    window.setWillClose([&] { ++told; });
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(told, 0) << "detached before the window closed: nobody is told";
    window.show();
    EXPECT_TRUE(window.close()) << "no answer any more: closes go ahead";
}

TEST(ShellWindowTest, CentresOnTheScreenUnderThePointerElseThePrimary)
{
    FakeScreenLayout screens;
    screens.displays = {
        ScreenInfo{QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 805), 1},
        ScreenInfo{QRect(1440, 0, 2560, 1440), QRect(1440, 0, 2560, 1400), 2},
    };
    OnboardingWindow window(screens);

    screens.pointer = QPoint(2000, 700);
    window.centerOnActiveScreen();
    EXPECT_EQ(centreOf(window), QPoint(2720, 700));
    EXPECT_EQ(window.size(), QSize(1080, 800));

    screens.pointer = QPoint(-50, -50);
    window.centerOnActiveScreen();
    EXPECT_EQ(centreOf(window), QPoint(720, 428)) << "no screen under the pointer: the primary one";

    screens.displays.clear();
    window.centerOnActiveScreen();
    EXPECT_EQ(centreOf(window), QPoint(720, 428)) << "without screens the window stays";
}

TEST(ShellWindowTest, CentresOnAGivenArea)
{
    FakeScreenLayout screens;
    DashboardWindow window(screens);
    window.resize(1200, 780);
    window.centerOn(QRect(100, 50, 1080, 780));
    EXPECT_EQ(window.geometry().topLeft(), QPoint(40, 50));
    EXPECT_EQ(window.size(), QSize(1200, 780));
}

// The window manager's frame is part of what is centred and of what has to stay on the screen.
TEST(ShellWindowTest, CentringKeepsTheFrameWithinTheVisibleScreen)
{
    FakeScreenLayout screens; // visible: (0, 25) to (1440, 830)
    screens.frame = QMargins(2, 24, 2, 2);
    DashboardWindow window(screens);
    window.resize(1000, 600);
    window.centerOn(QRect(100, 100, 400, 400));
    EXPECT_EQ(window.geometry(), QRect(2, 24 + 25, 1000, 600)) << "pushed in from the top-left corner";
    window.centerOn(QRect(1000, 600, 400, 400));
    EXPECT_EQ(window.geometry(), QRect(1440 - 1000 - 2, 830 - 600 - 2, 1000, 600)) << "pushed in from the bottom-right";
    window.centerOnActiveScreen();
    EXPECT_EQ(window.geometry().marginsAdded(screens.frame).center(), QRect(0, 25, 1440, 805).center());

    window.resize(1600, 900);
    window.centerOnActiveScreen();
    EXPECT_EQ(window.geometry().topLeft(), QPoint(2, 25 + 24)) << "too large: the title bar stays on the screen";
}

TEST(ShellWindowTest, TaskBarEntryCanBeDroppedAndRestoredWhileShown)
{
    FakeScreenLayout screens;
    DashboardWindow window(screens);
    window.move(120, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::waitLimitMs));
    ASSERT_TRUE(window.showsInTaskBar());

    window.setShowsInTaskBar(false);
    EXPECT_FALSE(window.showsInTaskBar());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), QPoint(120, 80));

    window.setShowsInTaskBar(true);
    EXPECT_TRUE(window.showsInTaskBar());
    EXPECT_EQ(window.windowType(), Qt::Window);
    EXPECT_TRUE(window.isVisible());
}

TEST(ShellWindowTest, ContentIsReplacedAndTheOldOneDeleted)
{
    FakeScreenLayout screens;
    OnboardingWindow window(screens);
    const QPointer<QWidget> placeholder = window.content();
    ASSERT_NE(placeholder, nullptr) << "a placeholder until the onboarding views come";
    auto *content = new QWidget;
    window.setContent(content);
    EXPECT_EQ(window.content(), content);
    EXPECT_EQ(content->parentWidget(), &window);
    EXPECT_TRUE(placeholder.isNull());
}

TEST(ShellWindowTest, OnboardingHeightStaysAt800AndWidthAtLeast980)
{
    FakeScreenLayout screens;
    OnboardingWindow window(screens);
    window.resize(700, 500);
    EXPECT_EQ(window.size(), QSize(980, 800));
    window.resize(1400, 1000);
    EXPECT_EQ(window.size(), QSize(1400, 800));
    window.resize(1600, 800);
    EXPECT_EQ(window.size(), QSize(1440, 800)) << "no wider than the screen";
}

TEST(ShellWindowTest, DashboardSizeLimitsFollowTheModeAndKeepTheUsersSize)
{
    FakeScreenLayout screens;
    DashboardWindow window(screens);
    window.applySizeLimits(SettingsWindowSizeMode::Compact);
    window.resize(1200, 300);
    EXPECT_EQ(window.size(), QSize(1080, 420));
    window.resize(1000, 600);

    window.applySizeLimits(SettingsWindowSizeMode::Expanded);
    EXPECT_EQ(window.size(), QSize(1000, 800)) << "only the side outside the new bounds changes";
    window.resize(1400, 900);
    EXPECT_EQ(window.size(), QSize(1400, 800));
    window.applySizeLimits(SettingsWindowSizeMode::Expanded);
    EXPECT_EQ(window.size(), QSize(1400, 800)) << "applying the same limits again keeps the user's size";

    EXPECT_TRUE(window.resizeToStandardSizeIfNeeded());
    EXPECT_EQ(window.size(), QSize(1080, 800));
    EXPECT_FALSE(window.resizeToStandardSizeIfNeeded());
}

TEST(ShellWindowTest, WindowsFitTheVisiblePartOfASmallScreenWithTheirFrames)
{
    FakeScreenLayout screens;
    // 1366 x 768 with a 30-pixel panel; a frame with a 22-pixel title bar.
    screens.displays = {ScreenInfo{QRect(0, 0, 1366, 768), QRect(0, 30, 1366, 738), 1}};
    screens.frame = QMargins(1, 22, 1, 1);
    OnboardingWindow onboarding(screens);
    EXPECT_EQ(onboarding.size(), QSize(1080, 715));
    EXPECT_EQ(onboarding.minimumSize(), QSize(980, 715));
    EXPECT_EQ(onboarding.maximumSize(), QSize(1364, 715));

    DashboardWindow window(screens);
    EXPECT_EQ(window.size(), QSize(1080, 715));
    window.applySizeLimits(SettingsWindowSizeMode::Expanded);
    EXPECT_EQ(window.minimumSize(), QSize(980, 715));
    EXPECT_EQ(window.maximumSize(), QSize(1364, 715));
    window.resize(2000, 900);
    EXPECT_EQ(window.size(), QSize(1364, 715));
    EXPECT_TRUE(window.resizeToStandardSizeIfNeeded());
    EXPECT_EQ(window.size(), QSize(1080, 715));
    EXPECT_FALSE(window.resizeToStandardSizeIfNeeded());
    window.applySizeLimits(SettingsWindowSizeMode::Compact);
    EXPECT_EQ(window.minimumSize(), QSize(980, 420));
    window.centerOnActiveScreen();
    EXPECT_EQ(window.geometry().marginsAdded(screens.frame), QRect(142, 30, 1082, 738));
}
