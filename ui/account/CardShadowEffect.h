#pragma once

#include <QGraphicsEffect>
#include <QList>
#include <QPointF>

// Soft shadows under a rounded card, drawn outside the widget's own rectangle so that the card
// keeps its size. Each layer is black at an opacity, spread over a blur radius and moved down.
// It also draws the card's appearance: at 0 the card and its shadows are invisible and 3 % larger,
// at 1 (the default) they are drawn as they are, scaled about the card's centre in between. More
// generally, its presentation fades, scales and moves the card and its shadows as a whole, for
// views that come and go.
class CardShadowEffect final : public QGraphicsEffect
{
    Q_OBJECT

public:
    struct Layer
    {
        qreal opacity;
        qreal blurRadius;
        qreal offsetY;
    };

    struct Presentation
    {
        qreal opacity = 1;
        qreal scale = 1;
        // The point that stays in place while scaling, in fractions of the card's size.
        QPointF anchor{0.5, 0.5};
        qreal offsetY = 0;
    };

    CardShadowEffect(qreal cornerRadius, QList<Layer> layers, QObject *parent = nullptr);

    QRectF boundingRectFor(const QRectF &rect) const override;

    qreal appearance() const { return m_presentation.opacity; }
    void setAppearance(qreal progress);
    const Presentation &presentation() const { return m_presentation; }
    void setPresentation(const Presentation &presentation);

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_cornerRadius;
    QList<Layer> m_layers;
    Presentation m_presentation;
};
