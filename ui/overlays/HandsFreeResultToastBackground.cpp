#include "ui/overlays/HandsFreeResultToastBackground.h"

#include "ui/overlays/ImageBlur.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr qreal glowBlurRadius = 7;
constexpr QPointF glowOffset(0, 2);

QColor greyAt(float level, float opacity)
{
    return QColor::fromRgbF(level, level, level, opacity);
}

} // namespace

QPainterPath HandsFreeResultToastBackground::shape(const QRectF &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, cornerRadius, cornerRadius);
    return path;
}

void HandsFreeResultToastBackground::paint(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = shape(rect);

    QLinearGradient fill(rect.topLeft(), rect.bottomRight());
    fill.setColorAt(0, greyAt(0, 0.95f));
    fill.setColorAt(0.55, greyAt(0.23f, 0.95f));
    fill.setColorAt(0.75, greyAt(0.28f, 0.95f));
    fill.setColorAt(0.9, greyAt(0.23f, 0.95f));
    fill.setColorAt(1, greyAt(0, 0.95f));
    painter.fillPath(card, fill);

    QRadialGradient glow(rect.topLeft(), 180);
    glow.setColorAt(0, QColor::fromRgbF(186 / 255.f, 1, 143 / 255.f, 0.17f));
    glow.setColorAt(1, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    painter.fillPath(card, glow);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    painter.strokePath(card, QPen(greyAt(1, 0.22f), 1));

    painter.setClipPath(card, Qt::IntersectClip);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal margin = 3 * glowBlurRadius;
    painter.drawImage(rect.topLeft() - QPointF(margin, margin) + glowOffset, blurredOutline(rect.size(), ratio));
    painter.restore();
}

QImage HandsFreeResultToastBackground::blurredOutline(QSizeF size, qreal pixelRatio)
{
    // The outline is drawn with room around it, so that the blur does not run into the edges.
    const qreal margin = 3 * glowBlurRadius;
    const QSize pixels = ((size + QSizeF(2 * margin, 2 * margin)) * pixelRatio).toSize();
    if (m_blurredOutline.size() == pixels && qFuzzyCompare(m_blurredOutline.devicePixelRatio(), pixelRatio))
        return m_blurredOutline;
    QImage outline(pixels, QImage::Format_ARGB32_Premultiplied);
    outline.fill(Qt::transparent);
    {
        QPainter painter(&outline);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(pixelRatio, pixelRatio);
        painter.strokePath(shape(QRectF(QPointF(margin, margin), size)), QPen(greyAt(1, 0.08f), 1));
    }
    m_blurredOutline = blurred(outline, glowBlurRadius * pixelRatio);
    m_blurredOutline.setDevicePixelRatio(pixelRatio);
    return m_blurredOutline;
}
