#include "ui/settings/HotkeyTooltipPlacement.h"

#include <algorithm>

namespace {

using Direction = HotkeyTooltipDirection;
using Placement = HotkeyTooltipPlacement;

// Clamps `value` into the range between `p` and `q`, taken in either order.
qreal clampEitherWay(qreal value, qreal p, qreal q)
{
    return std::min(std::max(p, q), std::max(std::min(p, q), value));
}

// The position of a bubble of `length` along a side of `extent`, centred on `centre` where the
// overlay leaves room, never closer than the margin to the target's centre line at either end.
qreal alongSide(qreal centre, qreal length, qreal extent)
{
    const qreal end = extent - length - Placement::edgeMargin;
    const qreal a = std::min(Placement::edgeMargin, end);
    const qreal b = std::max(Placement::edgeMargin, end);
    qreal lower = std::max(a, centre - length + Placement::targetEndMargin);
    qreal upper = std::min(centre - Placement::targetEndMargin, b);
    if (lower > upper) {
        lower = a;
        upper = b;
    }
    return std::min(upper, std::max(lower, centre - length / 2));
}

Direction resolvedDirection(const QRectF &target, const QSizeF &overlay, const QSizeF &bubble, Direction preferred)
{
    if ((bubble.width() == 0 && bubble.height() == 0) || preferred == Direction::right)
        return preferred;
    const qreal need = bubble.height() + Placement::arrowDepth + Placement::gap;
    const bool aboveFits = target.top() - need >= Placement::edgeMargin;
    const bool belowFits = target.bottom() + need <= overlay.height() - Placement::edgeMargin;
    const qreal roomAbove = target.top() - Placement::edgeMargin;
    const qreal roomBelow = overlay.height() - target.bottom() - Placement::edgeMargin;
    if (preferred == Direction::top) {
        if (aboveFits)
            return Direction::top;
        if (belowFits)
            return Direction::bottom;
        return roomBelow > roomAbove ? Direction::bottom : Direction::top;
    }
    if (belowFits)
        return Direction::bottom;
    if (aboveFits)
        return Direction::top;
    return roomAbove > roomBelow ? Direction::top : Direction::bottom;
}

} // namespace

HotkeyTooltipPlacement HotkeyTooltipPlacement::place(const QRectF &target, const QSizeF &overlay, const QSizeF &bubble,
                                                     HotkeyTooltipDirection preferred)
{
    Placement result;
    result.direction = resolvedDirection(target, overlay, bubble, preferred);
    const qreal wb = bubble.width();
    const qreal hb = bubble.height();
    qreal bx = 0;
    qreal by = 0;
    if (result.direction == Direction::right) {
        bx = target.right() + gap + arrowDepth + (rightGap - gap);
        by = alongSide(target.center().y(), hb, overlay.height());
        const qreal arrowCentre = clampEitherWay(target.center().y(), by + arrowEndMargin, by + hb - arrowEndMargin);
        result.arrowFrame = QRectF(bx - arrowDepth, arrowCentre - arrowBase / 2, arrowDepth, arrowBase);
    } else {
        const bool above = result.direction == Direction::top;
        bx = alongSide(target.center().x(), wb, overlay.width());
        by = above ? target.top() - gap - arrowDepth - hb : target.bottom() + gap + arrowDepth;
        by = clampEitherWay(by, edgeMargin, overlay.height() - hb - edgeMargin);
        const qreal arrowCentre = clampEitherWay(target.center().x(), bx + arrowEndMargin, bx + wb - arrowEndMargin);
        result.arrowFrame = QRectF(arrowCentre - arrowBase / 2, above ? by + hb : by - arrowDepth, arrowBase, arrowDepth);
    }
    result.bubbleOrigin = QPointF(bx, by);
    return result;
}
