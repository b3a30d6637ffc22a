#pragma once

#include "overlays/HandsFreeToastStyle.h"
#include "ui/overlays/ScreenDockEdge.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the hands-free toast goes and how big it is. Every rectangle has the origin at the bottom
// left: y() is the bottom edge (minY) and y() + height() the top edge (maxY).
namespace HandsFreeToastPlacement {

// The capsule panel's size, placed where the capsule would appear when no capsule frame is known.
inline constexpr QSizeF defaultCapsuleSize{240, 110};
// The capsule drawn inside that panel is 196 wide, which leaves this margin on either side.
inline constexpr qreal capsuleSideMargin = 22;

// The smallest panel of each style; the panel grows with its content beyond it, without a limit.
QSizeF minimumSize(HandsFreeToastStyle style);
// The panel's size for the content's own size (its size hint).
QSizeF panelSize(HandsFreeToastStyle style, QSizeF contentSize);

// The rectangle the card lines up with: the capsule's frame when one is known, otherwise the
// capsule panel placed as it would be against the dock at `edge`.
QRectF anchorRect(const std::optional<QRectF> &capsuleFrame, ScreenDockEdge edge, const QRectF &screenFrame,
                  const QRectF &visibleFrame);

// The bottom-left corner of a card `width` wide on the screen with these frames: centred on the
// anchor, its bottom on the anchor's bottom (not below the visible area over a bottom dock), kept
// inside the visible area and then inside the screen.
QPointF panelOrigin(qreal width, const std::optional<QRectF> &capsuleFrame, const QRectF &screenFrame,
                    const QRectF &visibleFrame);

} // namespace HandsFreeToastPlacement
