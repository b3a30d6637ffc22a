#include "ui/dashboard/personas/PersonaSymbol.h"

#include "ui/widgets/SymbolImage.h"

QString personasymbol::resolved(const QString &name)
{
    return SymbolImage::exists(name) ? name : fallback;
}

void personasymbol::paint(QPainter &painter, const QString &name, const QRectF &box, const QColor &color)
{
    SymbolImage::paint(painter, resolved(name), box, color);
}
