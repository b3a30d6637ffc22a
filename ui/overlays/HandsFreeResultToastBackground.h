#pragma once

#include <QImage>
#include <QPainterPath>

class QPainter;

// The backdrop of the result card: a dark diagonal gradient with a lighter band, a green glow
// from the top-left corner that lightens what lies under it, a thin light outline and a soft
// inner glow of the outline, slightly lowered.
class HandsFreeResultToastBackground
{
public:
    static constexpr qreal cornerRadius = 20;

    // The card's outline for a card filling `rect`.
    static QPainterPath shape(const QRectF &rect);

    // Draws the backdrop filling `rect`. The blurred glow is kept for the next call of the same size.
    void paint(QPainter &painter, const QRectF &rect);

private:
    QImage blurredOutline(QSizeF size, qreal pixelRatio);

    QImage m_blurredOutline;
};
