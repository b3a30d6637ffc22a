#pragma once

#include "ui/settings/HotkeyTooltip.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a tooltip's bubble and arrow go inside its overlay: on the preferred side of the target,
// flipped between above and below when only the other side has room, and moved along the side to
// stay inside the overlay. A bubble opening to the right is never moved sideways or flipped.
struct HotkeyTooltipPlacement
{
    HotkeyTooltipDirection direction = HotkeyTooltipDirection::right;
    QPointF bubbleOrigin; // top-left corner of the bubble
    QRectF arrowFrame;    // the triangle's frame; its base touches the bubble

    static constexpr qreal gap = 8;       // target to arrow tip, above and below
    static constexpr qreal rightGap = 12; // target to arrow tip, on the right
    static constexpr qreal arrowDepth = 6;
    static constexpr qreal arrowBase = 10;
    static constexpr qreal edgeMargin = 8;       // bubble to overlay edges
    static constexpr qreal arrowEndMargin = 15;  // arrow centre line to the ends of the bubble side
    static constexpr qreal targetEndMargin = 10; // target centre line to the ends of the bubble

    // `target` in the overlay's coordinates; `bubble` is the bubble's measured size (empty when
    // not measured yet, which keeps the preferred side).
    static HotkeyTooltipPlacement place(const QRectF &target, const QSizeF &overlay, const QSizeF &bubble,
                                        HotkeyTooltipDirection preferred);
};
