#pragma once

#include <QGraphicsEffect>
#include <QList>

// Soft shadows under a rounded card, drawn outside the widget's own rectangle so that the card
// keeps its size. Each layer is black at an opacity, spread over a blur radius and moved down.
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

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_cornerRadius;
    QList<Layer> m_layers;
};
