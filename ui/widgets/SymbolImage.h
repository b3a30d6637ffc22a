#pragma once

#include <QColor>
#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

// Our own icon set, under the names of the symbols the views ask for ("xmark", "mic.fill", ...):
// single-colour SVG files in resources/symbols, drawn in the colour the view gives.
namespace SymbolImage {

bool exists(const QString &name);
// Every symbol of the set.
QStringList names();
// Draws the symbol fitted (aspect kept) and centred in `box`, in `color`; false when the set has
// no symbol of that name, and nothing is drawn then.
bool paint(QPainter &painter, const QString &name, const QRectF &box, const QColor &color);
// The symbol in a pixmap of `size` for the device pixel ratio; a null pixmap for an unknown name.
QPixmap pixmap(const QString &name, QSizeF size, const QColor &color, qreal devicePixelRatio = 1.0);

} // namespace SymbolImage
