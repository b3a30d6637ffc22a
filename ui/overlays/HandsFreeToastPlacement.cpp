#include "ui/overlays/HandsFreeToastPlacement.h"

#include <algorithm>

namespace HandsFreeToastPlacement {

namespace {

// The gap between the capsule's visible edge and a dock at the side.
constexpr qreal sideDockGap = 4;

qreal maxX(const QRectF &r)
{
    return r.x() + r.width();
}

} // namespace

QSizeF minimumSize(HandsFreeToastStyle style)
{
    return style == HandsFreeToastStyle::result ? QSizeF(296, 160) : QSizeF(360, 132);
}

QSizeF panelSize(HandsFreeToastStyle style, QSizeF contentSize)
{
    return contentSize.expandedTo(minimumSize(style));
}

QRectF anchorRect(const std::optional<QRectF> &capsuleFrame, ScreenDockEdge edge, const QRectF &screenFrame,
                  const QRectF &visibleFrame)
{
    if (capsuleFrame)
        return *capsuleFrame;
    const qreal width = defaultCapsuleSize.width();
    const qreal height = defaultCapsuleSize.height();
    const qreal centredY = visibleFrame.center().y() - height / 2;
    switch (edge) {
    case ScreenDockEdge::left:
        return {std::max(visibleFrame.x() + sideDockGap - capsuleSideMargin, screenFrame.x()), centredY, width, height};
    case ScreenDockEdge::right:
        return {std::min(maxX(visibleFrame) - sideDockGap - width + capsuleSideMargin, maxX(screenFrame) - width), centredY,
                width, height};
    case ScreenDockEdge::bottom:
        break;
    }
    return {visibleFrame.center().x() - width / 2, visibleFrame.y(), width, height};
}

QPointF panelOrigin(qreal width, const std::optional<QRectF> &capsuleFrame, const QRectF &screenFrame, const QRectF &visibleFrame)
{
    const ScreenDockEdge edge = dockEdge(screenFrame, visibleFrame);
    const QRectF anchor = anchorRect(capsuleFrame, edge, screenFrame, visibleFrame);
    qreal y = anchor.y();
    if (edge == ScreenDockEdge::bottom)
        y = std::max(y, visibleFrame.y());
    qreal x = anchor.center().x() - width / 2;
    x = std::max(x, visibleFrame.x());
    x = std::min(x, maxX(visibleFrame) - width);
    x = std::max(x, screenFrame.x());
    x = std::min(x, maxX(screenFrame) - width);
    return {x, y};
}

} // namespace HandsFreeToastPlacement
