#include "ui/account/CardShadowEffect.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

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
    // Room for the enlarged card while it appears, and for the card moved down.
    const qreal grow = (std::max<qreal>(m_presentation.scale, 1) - 1) / 2;
    bounds.adjust(-bounds.width() * grow, -bounds.height() * grow, bounds.width() * grow, bounds.height() * grow);
    return bounds | bounds.translated(0, m_presentation.offsetY);
}

void CardShadowEffect::setAppearance(qreal progress)
{
    setPresentation({progress, appearingScale + (1 - appearingScale) * progress});
}

void CardShadowEffect::setPresentation(const Presentation &presentation)
{
    m_presentation = presentation;
    updateBoundingRect();
    update();
}

void CardShadowEffect::draw(QPainter *painter)
{
    const QRectF card = sourceBoundingRect(Qt::LogicalCoordinates);
    painter->save();
    painter->setOpacity(painter->opacity() * m_presentation.opacity);
    const QPointF anchor(card.left() + card.width() * m_presentation.anchor.x(),
                         card.top() + card.height() * m_presentation.anchor.y());
    painter->translate(anchor + QPointF(0, m_presentation.offsetY));
    painter->scale(m_presentation.scale, m_presentation.scale);
    painter->translate(-anchor);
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
    // The card is drawn into a picture of its own rather than onto the painter's device: inside
    // another effect (a blurred page, a sheet with its own shadow) that device is already being
    // painted by the outer effect, and a second painter on it fails.
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->drawPixmap(offset, source);
    painter->restore();
}

#include "moc_CardShadowEffect.cpp"
