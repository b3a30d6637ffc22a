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

namespace {
constexpr qreal appearingScale = 1.03;
}

QRectF CardShadowEffect::boundingRectFor(const QRectF &rect) const
{
    QRectF bounds = rect;
    for (const Layer &layer : m_layers)
        bounds |= rect.adjusted(-layer.blurRadius, -layer.blurRadius + layer.offsetY, layer.blurRadius,
                                layer.blurRadius + layer.offsetY);
    // Room for the enlarged card while it appears.
    const qreal grow = (appearingScale - 1) / 2;
    return bounds.adjusted(-bounds.width() * grow, -bounds.height() * grow, bounds.width() * grow, bounds.height() * grow);
}

void CardShadowEffect::setAppearance(qreal progress)
{
    if (qFuzzyCompare(progress, m_appearance))
        return;
    m_appearance = progress;
    update();
}

void CardShadowEffect::draw(QPainter *painter)
{
    const QRectF card = sourceBoundingRect(Qt::LogicalCoordinates);
    painter->save();
    painter->setOpacity(painter->opacity() * m_appearance);
    const qreal scale = appearingScale + (1 - appearingScale) * m_appearance;
    painter->translate(card.center());
    painter->scale(scale, scale);
    painter->translate(-card.center());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // A blur is approximated by nested rounded rectangles, each adding a share of the opacity,
    // from half the radius inside the card's edge to the full radius outside it; few enough that
    // each share stays visible in 8-bit alpha.
    for (const Layer &layer : m_layers) {
        const int steps = std::max(1, int(std::ceil(layer.blurRadius / 5)));
        painter->setBrush(QColor::fromRgbF(0, 0, 0, float(layer.opacity / steps)));
        for (int step = 0; step < steps; ++step) {
            const qreal spread = layer.blurRadius * (1.0 - 1.5 * step / steps);
            const QRectF shape = card.translated(0, layer.offsetY).adjusted(-spread, -spread, spread, spread);
            const qreal radius = std::max<qreal>(0, m_cornerRadius + spread);
            QPainterPath path;
            path.addRoundedRect(shape, radius, radius);
            painter->drawPath(path);
        }
    }
    drawSource(painter);
    painter->restore();
}
