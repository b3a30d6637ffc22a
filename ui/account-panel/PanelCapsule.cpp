#include "ui/account-panel/PanelCapsule.h"

#include <QPainter>

void paintPanelCapsule(QPainter &painter, const QRectF &frame, const QColor &fill, const std::optional<QColor> &outline)
{
    const QRectF capsule = frame.adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = capsule.height() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(outline ? QPen(*outline, 1) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, radius, radius);
    painter.restore();
}
