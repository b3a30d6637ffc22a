#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QWidget>

class QVariantAnimation;

// The triangle under the tooltip: its base the rectangle's top edge, its tip the bottom centre.
QPainterPath idealResultTooltipArrow(const QRectF &rect);

// The dark bubble that explains the ideal result, with its arrow pointing down at the info icon.
// It takes no clicks and no hover.
class IdealResultTooltip final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 300;
    static constexpr int arrowWidth = 18;
    static constexpr int arrowHeight = 10;
    // Between the arrow's tip and the top of what the tooltip points at.
    static constexpr int gapAboveAnchor = 10;
    static constexpr int fadeDurationMs = 120;

    explicit IdealResultTooltip(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // Centred over `anchor` (in the parent's coordinates), the arrow's tip gapAboveAnchor above it.
    void placeAbove(const QRect &anchor);
    // Fades in; fading out deletes the tooltip at the end, unless it fades in again first.
    void fadeIn();
    void fadeOut();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF bubbleRect() const;

    void fadeTo(qreal opacity);

    QString m_text;
    // Drawn at this opacity rather than through an effect: the sheet under it has one already.
    qreal m_opacity = 0;
    QVariantAnimation *m_fade;
};
