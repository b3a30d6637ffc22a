#pragma once

#include <QRectF>

// The edge at which a dock or panel takes space from a screen.
enum class ScreenDockEdge {
    bottom,
    left,
    right
};

// Infers the dock's edge from how the visible frame is inset from the full frame, with a
// tolerance of one point; a screen with no such inset (a hidden dock) counts as `bottom`. Both
// rectangles have the origin at the bottom left.
ScreenDockEdge dockEdge(const QRectF &screenFrame, const QRectF &visibleFrame);
