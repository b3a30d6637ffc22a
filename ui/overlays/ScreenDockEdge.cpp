#include "ui/overlays/ScreenDockEdge.h"

namespace {

constexpr qreal tolerance = 1.0;

} // namespace

ScreenDockEdge dockEdge(const QRectF &screenFrame, const QRectF &visibleFrame)
{
    // With the origin at the bottom left, y() is the bottom edge (minY).
    if (visibleFrame.y() - screenFrame.y() > tolerance)
        return ScreenDockEdge::bottom;
    if (visibleFrame.x() - screenFrame.x() > tolerance)
        return ScreenDockEdge::left;
    if (screenFrame.right() - visibleFrame.right() > tolerance)
        return ScreenDockEdge::right;
    return ScreenDockEdge::bottom;
}
