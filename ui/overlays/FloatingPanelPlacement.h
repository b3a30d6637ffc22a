#pragma once

#include "ui/overlays/OverlayScreens.h"

#include <QPointF>

// Where the capsule panel goes on a screen: against the dock's edge, the visible capsule
// (narrower than the panel) 4 points from a side dock. Rectangles and points have the origin at
// the bottom left.
namespace FloatingPanelPlacement {

// The width of the capsule as drawn inside the panel, centred; the rest is transparent margin.
constexpr qreal visibleCapsuleWidth = 196;

QPointF panelOrigin(const OverlayScreen &screen, qreal width, qreal height);

} // namespace FloatingPanelPlacement
