#include "ui/overlays/FloatingPanelController.h"

#include "tests/support/RunTask.h"
#include "ui/overlays/FloatingPanelPlacement.h"
#include "ui/overlays/OverlayPanel.h"

#include "overlays/RecordingViewModel.h"
#include "platform/testing/FakeOverlayWindows.h"
#include "platform/testing/FakeScreenLayout.h"
#include "ui/widgets/ManualTimerSource.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(FloatingPanelPlacementTest, SitsAgainstTheDockEdge)
{
    struct Case
    {
        const char *name;
        QRectF visible;
        QPointF origin;
    };
    const QRectF frame(0, 0, 1440, 900);
    const Case cases[] = {
        {"bottom dock", QRectF(0, 70, 1440, 805), QPointF(600, 70)},
        {"left dock", QRectF(80, 0, 1360, 875), QPointF(62, 437.5 - 55)},
        {"right dock", QRectF(0, 0, 1360, 875), QPointF(1138, 437.5 - 55)},
        {"hidden dock", QRectF(0, 0, 1440, 875), QPointF(600, 0)},
        // A dock hugging the screen's left edge still keeps the panel on the screen.
        {"left dock at the edge", QRectF(2, 0, 1438, 875), QPointF(0, 437.5 - 55)},
        {"right dock at the edge", QRectF(0, 0, 1438, 875), QPointF(1200, 437.5 - 55)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatingPanelPlacement::panelOrigin({frame, c.visible, 1}, 240, 110), c.origin) << c.name;
}

class FloatingPanelControllerTest : public ::testing::Test
{
protected:
    FloatingPanelControllerTest()
    {
        // A second display to the right of the first, without a dock.
        layout.displays.append({QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1080), 2});
    }

    // The panel's frame on the desktop (top-left origin).
    QRect panelGeometry() const { return controller.panel()->geometry(); }
    bool panelShown() const { return controller.panel() && controller.panel()->isVisible(); }

    FakeScreenLayout layout;
    OverlayScreens screens{layout};
    FakeOverlayWindows windows;
    ManualTimerSource timers;
    RecordingViewModel model;
    FloatingPanelController controller{model, screens, windows, timers};
};

TEST_F(FloatingPanelControllerTest, ShowsOnTheBottomDockOfTheScreenUnderThePointer)
{
    EXPECT_FALSE(controller.visibleFrame());
    controller.show();

    ASSERT_TRUE(panelShown());
    // (600, 70) from the bottom of a 900-high screen.
    EXPECT_EQ(panelGeometry(), QRect(600, 900 - 70 - 110, 240, 110));
    EXPECT_EQ(controller.visibleFrame(), QRectF(600, 70, 240, 110));
    EXPECT_TRUE(windows.allDesktopWindows.contains(controller.panel()->windowHandle()));
    EXPECT_TRUE(controller.panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(controller.panel()->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_F(FloatingPanelControllerTest, FollowsThePointerToAnotherScreenButNotWithinOne)
{
    controller.show();
    const QRect onFirst = panelGeometry();

    layout.pointer = QPoint(100, 100); // still on the first screen
    timers.advance(200ms);
    EXPECT_EQ(panelGeometry(), onFirst);

    layout.pointer = QPoint(2000, 500);
    timers.advance(199ms);
    EXPECT_EQ(panelGeometry(), onFirst);
    timers.advance(1ms);
    // Centred on the second screen's bottom edge, which is the desktop's y 1080.
    EXPECT_EQ(panelGeometry(), QRect(1440 + 960 - 120, 1080 - 110, 240, 110));
}

TEST_F(FloatingPanelControllerTest, ShowingTwiceMakesOnePanelAndOneTimer)
{
    controller.show();
    OverlayPanel *first = controller.panel();
    controller.show();
    EXPECT_EQ(controller.panel(), first);
    EXPECT_EQ(timers.pendingCount(), 1);

    controller.hide(0);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(timers.pendingCount(), 0);
    controller.show();
    EXPECT_TRUE(panelShown());
}

TEST_F(FloatingPanelControllerTest, ADelayedHideRunsUnlessAShowComesFirst)
{
    controller.hide(2.0); // no panel yet: nothing to hide, nothing scheduled
    EXPECT_EQ(timers.pendingCount(), 0);

    controller.show();
    controller.hide(2.0);
    timers.advance(1500ms);
    controller.show();
    timers.advance(1000ms);
    EXPECT_TRUE(panelShown());

    controller.hide(2.0);
    timers.advance(1999ms);
    EXPECT_TRUE(panelShown());
    timers.advance(1ms);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(timers.pendingCount(), 0); // the pointer is no longer followed
}

TEST_F(FloatingPanelControllerTest, AnErrorHidesTheCapsuleTwoSecondsLater)
{
    controller.show();
    model.setStatus(RecordingStatus::error(QStringLiteral("no network")));
    QCoreApplication::processEvents();

    timers.advance(1999ms);
    EXPECT_TRUE(panelShown());
    timers.advance(1ms);
    EXPECT_FALSE(panelShown());
}

TEST_F(FloatingPanelControllerTest, AModelChangeReplacesThePanelOnThePointersScreen)
{
    controller.show();
    // The pointer moved to the other screen between two ticks; the next change of the capsule
    // places the panel there at once.
    layout.pointer = QPoint(2000, 500);
    model.setStatus(RecordingStatus::transcribing());
    EXPECT_TRUE(testsupport::waitFor([&] { return panelGeometry().x() > 1440; }));
}

TEST_F(FloatingPanelControllerTest, WithoutACompositorThePanelIsCutToTheCapsule)
{
    FakeOverlayWindows opaque;
    opaque.compositor = false;
    FloatingPanelController withoutCompositor(model, screens, opaque, timers);
    withoutCompositor.show();
    const QRegion mask = withoutCompositor.panel()->mask();
    EXPECT_TRUE(mask.contains(QPoint(120, 95)));
    EXPECT_FALSE(mask.contains(QPoint(120, 40)));
}

TEST_F(FloatingPanelControllerTest, WithoutAnyScreenThePanelKeepsItsPlace)
{
    controller.show();
    const QRect placed = panelGeometry();
    layout.displays.clear();
    model.setStatus(RecordingStatus::listening());
    QCoreApplication::processEvents();
    EXPECT_EQ(panelGeometry(), placed);
}

} // namespace
