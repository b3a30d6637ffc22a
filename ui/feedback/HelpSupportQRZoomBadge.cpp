#include "ui/feedback/HelpSupportQRZoomBadge.h"

#include "core/Localization.h"

#include <QPainter>

namespace {

constexpr qreal iconSide = 14;

// The magnifier of the badge: the image when the program has one, else drawn.
void paintZoomIcon(QPainter &painter, const QRectF &box)
{
    const QImage image = localizedImage(QStringLiteral("qr_zoom_icon"));
    if (!image.isNull()) {
        QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&tinted);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), Qt::white);
        tint.end();
        const QSizeF fitted = QSizeF(tinted.size()).scaled(box.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), tinted);
        return;
    }
    painter.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QRectF lens(box.left() + 2, box.top() + 2, box.width() * 0.55, box.height() * 0.55);
    painter.drawEllipse(lens);
    painter.drawLine(lens.bottomRight() - QPointF(1, 1), box.bottomRight() - QPointF(2, 2));
}

} // namespace

HelpSupportQRZoomBadge::HelpSupportQRZoomBadge(QWidget *parent)
    : QWidget(parent)
{
}

void HelpSupportQRZoomBadge::setBadgeOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void HelpSupportQRZoomBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 178));
    painter.drawEllipse(QRectF(rect()));
    const QPointF centre = QRectF(rect()).center();
    paintZoomIcon(painter, QRectF(centre - QPointF(iconSide / 2, iconSide / 2), QSizeF(iconSide, iconSide)));
}

#include "moc_HelpSupportQRZoomBadge.cpp"
