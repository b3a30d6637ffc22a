#include "ui/overlays/OverlayScreens.h"
#include "ui/overlays/ScreenDockEdge.h"

#include "platform/testing/FakeScreenLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenDockEdgeTest, InfersTheEdgeFromTheVisibleFramesInset)
{
    const QRectF screen(0, 0, 1440, 900);
    struct Case
    {
        QRectF visible;
        ScreenDockEdge edge;
    };
    const Case cases[] = {
        {QRectF(0, 70, 1440, 805), ScreenDockEdge::bottom},
        {QRectF(80, 0, 1360, 875), ScreenDockEdge::left},
        {QRectF(0, 0, 1360, 875), ScreenDockEdge::right},
        {QRectF(0, 0, 1440, 875), ScreenDockEdge::bottom}, // hidden dock: only the top bar
        {QRectF(1, 1, 1439, 875), ScreenDockEdge::bottom}, // within the tolerance
    };
    for (const Case &c : cases)
        EXPECT_EQ(dockEdge(screen, c.visible), c.edge) << c.visible.x() << ',' << c.visible.y();
}

TEST(OverlayScreensTest, TurnsTheDesktopsCoordinatesOverAtThePrimaryDisplaysBottom)
{
    FakeScreenLayout layout;
    // A second display to the right of the primary one, 1080 high and its top 100 higher.
    layout.displays.append({QRect(1440, -100, 1920, 1080), QRect(1440, -100, 1920, 1080), 2});
    layout.pointer = QPoint(100, 880);
    const OverlayScreens screens(layout);

    const QList<OverlayScreen> all = screens.screens();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).frame, QRectF(0, 0, 1440, 900));
    EXPECT_EQ(all.at(0).visibleFrame, QRectF(0, 70, 1440, 805));
    EXPECT_EQ(all.at(1).frame, QRectF(1440, -80, 1920, 1080));
    EXPECT_EQ(screens.mouseLocation(), QPointF(100, 20));
    EXPECT_EQ(screens.screenContainingMouse()->number, 1);

    const QRect window(600, 720, 240, 110);
    EXPECT_EQ(screens.fromDesktop(window), QRectF(600, 70, 240, 110));
    EXPECT_EQ(screens.toDesktop(screens.fromDesktop(window)), window);
}

TEST(OverlayScreensTest, APointOnASharedEdgeBelongsToTheScreenBelow)
{
    const QList<OverlayScreen> stacked = {{QRectF(0, 900, 1440, 900), QRectF(0, 900, 1440, 900), 2},
                                          {QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900), 1}};
    EXPECT_EQ(screenContaining(stacked, QPointF(10, 900))->number, 1);
    EXPECT_EQ(screenContaining(stacked, QPointF(10, 901))->number, 2);
    EXPECT_FALSE(screenContaining(stacked, QPointF(1440, 10)));
    EXPECT_FALSE(screenContaining(stacked, QPointF(10, 0)));
}

TEST(OverlayScreensTest, NoDisplaysMeansNoScreens)
{
    FakeScreenLayout layout;
    layout.displays.clear();
    const OverlayScreens screens(layout);
    EXPECT_TRUE(screens.screens().isEmpty());
    EXPECT_FALSE(screens.mainScreen());
    EXPECT_FALSE(screens.screenContainingMouse());
}

} // namespace
