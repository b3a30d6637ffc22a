#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the history header's action menu opens, as the centre of the menu in the space of the
// view that lays it over its content, from the bounds of the menu button in that space.
namespace historymenu {

inline constexpr QSizeF menuSize{140, 80};

// Below the button, kept 8 from the edges; upwards when it would not fit below but does above.
QPointF historyActionMenuPosition(const QRectF &anchorBounds, const QSizeF &containerSize);
// The pinned header's menu: always below the button, whatever room there is.
QPointF pinnedHistoryActionMenuPosition(const QRectF &anchorBounds, const QSizeF &containerSize);

} // namespace historymenu
