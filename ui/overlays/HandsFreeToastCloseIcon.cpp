#include "ui/overlays/HandsFreeToastCloseIcon.h"

#include "ui/overlays/HandsFreeToastButton.h"

#include <QPainter>

void HandsFreeToastCloseIcon::paint(QPainter &painter, const QRectF &frame) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(frame.center() - QPointF(iconSize / 2, iconSize / 2), QSizeF(iconSize, iconSize));
    if (showsBackground) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(backgroundColor);
        painter.drawEllipse(box);
    }
    // The cross is drawn in a 16-point box and scaled with the icon.
    painter.translate(box.topLeft());
    painter.scale(iconSize / 16, iconSize / 16);
    QPen pen(QColor::fromRgbF(218 / 255.f, 218 / 255.f, 218 / 255.f), strokeWidth * 16 / iconSize);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.drawLine(QPointF(5.33337, 5.33325), QPointF(10.6667, 10.6666));
    painter.drawLine(QPointF(10.6666, 5.33325), QPointF(5.33329, 10.6666));
    painter.restore();
}

HandsFreeToastButton *HandsFreeToastCloseIcon::makeButton(QSize size, const QString &toolTip)
{
    return new HandsFreeToastButton(size, toolTip, [](QPainter &painter, const QRectF &rect, bool hovering) {
        HandsFreeToastCloseIcon icon;
        icon.showsBackground = hovering;
        icon.paint(painter, rect);
    });
}
