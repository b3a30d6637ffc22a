#pragma once

#include <QGraphicsEffect>
#include <QList>

// Soft shadows under a rounded card, drawn outside the widget's own rectangle so that the card
// keeps its size. Each layer is black at an opacity, spread over a blur radius and moved down.
// It also draws the card's appearance: at 0 the card and its shadows are invisible and 3 % larger,
// at 1 (the default) they are drawn as they are, scaled about the card's centre in between.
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

    CardShadowEffect(qreal cornerRadius, QList<Layer> layers, QObject *parent = nullptr);

    QRectF boundingRectFor(const QRectF &rect) const override;

    qreal appearance() const { return m_appearance; }
    void setAppearance(qreal progress);

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_cornerRadius;
    QList<Layer> m_layers;
    qreal m_appearance = 1;
};
