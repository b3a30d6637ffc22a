#include "ui/overlays/FloatingPanelPlacement.h"

#include "ui/overlays/ScreenDockEdge.h"

#include <algorithm>

namespace {

// How far the capsule's visible edge keeps from a dock at the side.
constexpr qreal dockGap = 4;

} // namespace

QPointF FloatingPanelPlacement::panelOrigin(const OverlayScreen &screen, qreal width, qreal height)
{
    const QRectF &frame = screen.frame;
    const QRectF &visible = screen.visibleFrame;
    const qreal margin = std::max((width - visibleCapsuleWidth) * 0.5, 0.0);
    const qreal middleY = visible.center().y() - height * 0.5;
    switch (dockEdge(frame, visible)) {
    case ScreenDockEdge::left:
        return {std::max(visible.left() + dockGap - margin, frame.left()), middleY};
    case ScreenDockEdge::right:
        return {std::min(visible.right() - dockGap - width + margin, frame.right() - width), middleY};
    case ScreenDockEdge::bottom:
        break;
    }
    return {visible.center().x() - width * 0.5, visible.y()};
}
