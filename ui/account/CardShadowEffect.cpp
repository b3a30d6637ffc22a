#include "ui/account/CardShadowEffect.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

CardShadowEffect::CardShadowEffect(qreal cornerRadius, QList<Layer> layers, QObject *parent)
    : QGraphicsEffect(parent)
    , m_cornerRadius(cornerRadius)
    , m_layers(std::move(layers))
{
}

QRectF CardShadowEffect::boundingRectFor(const QRectF &rect) const
{
    QRectF bounds = rect;
    for (const Layer &layer : m_layers)
        bounds |= rect.adjusted(-layer.blurRadius, -layer.blurRadius + layer.offsetY, layer.blurRadius,
                                layer.blurRadius + layer.offsetY);
    return bounds;
}

void CardShadowEffect::draw(QPainter *painter)
{
    const QRectF card = sourceBoundingRect(Qt::LogicalCoordinates);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // A blur is approximated by nested rounded rectangles, each adding a little of the opacity,
    // from half the radius inside the card's edge to the full radius outside it.
    for (const Layer &layer : m_layers) {
        const int steps = std::max(1, int(std::ceil(layer.blurRadius)));
        painter->setBrush(QColor::fromRgbF(0, 0, 0, float(layer.opacity * 1.5 / steps)));
        for (int step = 0; step < steps; ++step) {
            const qreal spread = layer.blurRadius * (1.0 - 1.5 * step / steps);
            const QRectF shape = card.translated(0, layer.offsetY).adjusted(-spread, -spread, spread, spread);
            const qreal radius = std::max<qreal>(0, m_cornerRadius + spread);
            QPainterPath path;
            path.addRoundedRect(shape, radius, radius);
            painter->drawPath(path);
        }
    }
    painter->restore();
    drawSource(painter);
}
