#include "ui/dashboard/history/HistoryActionMenuPlacement.h"

#include <algorithm>

namespace historymenu {

namespace {

constexpr qreal buttonSide = 28;
constexpr qreal halfWidth = menuSize.width() / 2;   // 70
constexpr qreal halfHeight = menuSize.height() / 2; // 40
constexpr qreal edgeGap = 8;
constexpr qreal buttonGap = 6;
// The menu's centre lies this far before the button's trailing edge, so that the menu overhangs
// the button by 8 at the trailing side.
constexpr qreal centreToButtonEnd = 62;

// The button's 28 x 28 square, whatever size its hit area reported.
QRectF buttonSquare(const QRectF &anchorBounds)
{
    return QRectF(anchorBounds.center() - QPointF(buttonSide / 2, buttonSide / 2), QSizeF(buttonSide, buttonSide));
}

qreal centreX(const QRectF &button, qreal containerWidth)
{
    return std::min(containerWidth - centreToButtonEnd - edgeGap, std::max(halfWidth, button.right() - centreToButtonEnd));
}

} // namespace

QPointF historyActionMenuPosition(const QRectF &anchorBounds, const QSizeF &containerSize)
{
    const QRectF button = buttonSquare(anchorBounds);
    const qreal below = button.bottom() + buttonGap + halfHeight;
    const qreal above = button.top() - buttonGap - halfHeight;
    const qreal height = containerSize.height();
    qreal y = 0;
    if (height - edgeGap < below + halfHeight && above - halfHeight >= edgeGap)
        y = above;
    else
        y = std::min(height - halfHeight - edgeGap, std::max(halfHeight + edgeGap, below));
    return {centreX(button, containerSize.width()), y};
}

QPointF pinnedHistoryActionMenuPosition(const QRectF &anchorBounds, const QSizeF &containerSize)
{
    const QRectF button = buttonSquare(anchorBounds);
    return {centreX(button, containerSize.width()), button.bottom() + buttonGap + halfHeight};
}

} // namespace historymenu
