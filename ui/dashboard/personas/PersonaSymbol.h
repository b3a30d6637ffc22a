#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// Persona symbols come from our own icon set under the names the service sends; a name the set
// does not have is drawn as the default persona symbol.
namespace personasymbol {

inline const QString fallback = QStringLiteral("person.crop.circle");

// The name that is drawn for `name`.
QString resolved(const QString &name);
// Draws the symbol of `name` fitted and centred in `box`, in `color`.
void paint(QPainter &painter, const QString &name, const QRectF &box, const QColor &color);

} // namespace personasymbol
