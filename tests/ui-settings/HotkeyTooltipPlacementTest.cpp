#include "ui/settings/HotkeyTooltipPlacement.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

using Direction = HotkeyTooltipDirection;

} // namespace

// Where the bubble and its arrow go, for targets near each edge of the overlay.
TEST(HotkeyTooltipPlacementTest, PlacesTheBubbleOnTheSideWithRoom)
{
    struct Case
    {
        const char *name;
        QRectF target;
        QSizeF overlay;
        QSizeF bubble;
        Direction preferred;
        Direction direction;
        QPointF bubbleOrigin;
        QRectF arrowFrame;
    };
    const QSizeF page(400, 300);
    const QList<Case> cases{
        {"right, centred on the target",
         {100, 100, 26, 40},
         page,
         {80, 24},
         Direction::right,
         Direction::right,
         {144, 108},
         {138, 115, 6, 10}},
        {"right near the right edge runs past it",
         {380, 100, 26, 40},
         page,
         {80, 24},
         Direction::right,
         Direction::right,
         {424, 108},
         {418, 115, 6, 10}},
        {"right near the top is held 8 from the edge, the arrow 15 from its end",
         {100, 0, 26, 20},
         page,
         {80, 24},
         Direction::right,
         Direction::right,
         {144, 8},
         {138, 12, 6, 10}},
        {"not measured yet keeps the preferred side",
         {100, 2, 26, 20},
         page,
         {0, 0},
         Direction::top,
         Direction::top,
         {113, 8},
         {108, 8, 10, 6}},
        {"top without room above opens below",
         {100, 10, 26, 20},
         page,
         {80, 24},
         Direction::top,
         Direction::bottom,
         {73, 44},
         {108, 38, 10, 6}},
        {"bottom without room below opens above",
         {100, 270, 26, 20},
         page,
         {80, 24},
         Direction::bottom,
         Direction::top,
         {73, 232},
         {108, 256, 10, 6}},
        {"top with room on neither side and equal room stays on top",
         {100, 20, 26, 20},
         {400, 60},
         {80, 24},
         Direction::top,
         Direction::top,
         {73, 8},
         {108, 32, 10, 6}},
        {"near the left edge the bubble is held 8 in, the arrow 15 from its end",
         {0, 100, 10, 20},
         page,
         {80, 24},
         Direction::bottom,
         Direction::bottom,
         {8, 134},
         {18, 128, 10, 6}},
        {"an overlay too small for the bubble swaps the bounds",
         {10, 10, 10, 10},
         {60, 20},
         {80, 24},
         Direction::bottom,
         Direction::top,
         {-25, -12},
         {10, 12, 10, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement = HotkeyTooltipPlacement::place(c.target, c.overlay, c.bubble, c.preferred);
        EXPECT_EQ(placement.direction, c.direction);
        EXPECT_EQ(placement.bubbleOrigin, c.bubbleOrigin);
        EXPECT_EQ(placement.arrowFrame, c.arrowFrame);
    }
}
