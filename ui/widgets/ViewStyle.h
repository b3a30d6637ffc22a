#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The few drawing helpers the views share. Sizes are in logical pixels: a point of the
// designs is one logical pixel, for fonts too.
namespace viewstyle {

// An opaque grey whose red, green and blue are all `level` (0 to 1).
QColor grey(qreal level);
// The opaque colour `t` of the way from `from` to `to` (0 to 1).
QColor blend(const QColor &from, const QColor &to, qreal t);
// The application font at `pixelSize` with `weight`.
QFont systemFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
// Sets the colour `widget` draws its text in, for every state of the widget.
void setTextColor(QWidget &widget, const QColor &color);
// A measured length as a widget size: rounded up to a whole point and kept between 0 and the
// largest size a widget can have (a text of any length, or not a number, gives a valid size).
int widgetLength(qreal length);

} // namespace viewstyle
