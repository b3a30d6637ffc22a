#include "ui/overlays/HandsFreeToastPlacement.h"

#include <gtest/gtest.h>

namespace {

using namespace HandsFreeToastPlacement;

const QRectF screen(0, 0, 1440, 900);
const QRectF bottomDock(0, 70, 1440, 805);
const QRectF leftDock(80, 0, 1360, 875);
const QRectF rightDock(0, 0, 1360, 875);
const QRectF hiddenDock(0, 0, 1440, 875);

TEST(HandsFreeToastPlacementTest, WithoutACapsuleTheCapsuleIsPlacedAsItWouldAppear)
{
    struct Case
    {
        const char *name;
        ScreenDockEdge edge;
        QRectF visible;
        QRectF anchor;
    };
    const Case cases[] = {
        {"bottom dock", ScreenDockEdge::bottom, bottomDock, QRectF(600, 70, 240, 110)},
        {"left dock", ScreenDockEdge::left, leftDock, QRectF(62, 382.5, 240, 110)},
        {"right dock", ScreenDockEdge::right, rightDock, QRectF(1138, 382.5, 240, 110)},
        // A dock narrower than the margin: the panel stays on the screen.
        {"thin left dock", ScreenDockEdge::left, QRectF(10, 0, 1430, 875), QRectF(0, 382.5, 240, 110)},
        {"thin right dock", ScreenDockEdge::right, QRectF(0, 0, 1430, 875), QRectF(1200, 382.5, 240, 110)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(anchorRect(std::nullopt, c.edge, screen, c.visible), c.anchor);
    }
    const QRectF capsule(10, 20, 240, 110);
    EXPECT_EQ(anchorRect(capsule, ScreenDockEdge::left, screen, leftDock), capsule);
}

TEST(HandsFreeToastPlacementTest, CentresTheCardOnTheCapsuleInsideTheVisibleArea)
{
    struct Case
    {
        const char *name;
        qreal width;
        std::optional<QRectF> capsule;
        QRectF visible;
        QPointF origin;
    };
    const Case cases[] = {
        {"bottom dock, capsule hidden", 360, std::nullopt, bottomDock, QPointF(540, 70)},
        {"bottom dock, capsule shown", 360, QRectF(600, 70, 240, 110), bottomDock, QPointF(540, 70)},
        {"result card", 296, std::nullopt, bottomDock, QPointF(572, 70)},
        {"left dock: raised to the visible area", 360, std::nullopt, leftDock, QPointF(80, 382.5)},
        {"right dock: lowered to the visible area", 360, std::nullopt, rightDock, QPointF(1000, 382.5)},
        {"hidden dock", 360, std::nullopt, hiddenDock, QPointF(540, 0)},
        {"capsule at the left edge", 360, QRectF(0, 70, 240, 110), bottomDock, QPointF(0, 70)},
        {"capsule below a bottom dock's line", 360, QRectF(600, 20, 240, 110), bottomDock, QPointF(540, 70)},
        {"capsule high up, left dock", 360, QRectF(300, 600, 240, 110), leftDock, QPointF(240, 600)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(panelOrigin(c.width, c.capsule, screen, c.visible), c.origin);
    }
}

TEST(HandsFreeToastPlacementTest, ThePanelIsNeverSmallerThanItsStylesMinimum)
{
    struct Case
    {
        HandsFreeToastStyle style;
        QSizeF content;
        QSizeF panel;
    };
    const Case cases[] = {
        {HandsFreeToastStyle::generic, QSizeF(360, 120), QSizeF(360, 132)},
        {HandsFreeToastStyle::generic, QSizeF(360, 190), QSizeF(360, 190)},
        {HandsFreeToastStyle::generic, QSizeF(0, 0), QSizeF(360, 132)},
        {HandsFreeToastStyle::result, QSizeF(296, 160), QSizeF(296, 160)},
        {HandsFreeToastStyle::result, QSizeF(100, 40), QSizeF(296, 160)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(panelSize(c.style, c.content), c.panel) << c.content.width() << 'x' << c.content.height();
}

} // namespace
