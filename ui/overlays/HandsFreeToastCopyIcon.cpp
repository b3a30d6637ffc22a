#include "ui/overlays/HandsFreeToastCopyIcon.h"

#include "ui/overlays/TemplateIcon.h"
#include "ui/widgets/SymbolImage.h"

HandsFreeToastCopyIcon::HandsFreeToastCopyIcon()
    : m_image(templateIcon(QStringLiteral("copy")))
{
}

void HandsFreeToastCopyIcon::paint(QPainter &painter, const QRectF &box, const QColor &color) const
{
    if (m_image)
        paintTemplateIcon(painter, *m_image, box, color);
    else
        SymbolImage::paint(painter, QStringLiteral("doc.on.doc"), box, color);
}
