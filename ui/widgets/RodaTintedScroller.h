#pragma once

#include <QColor>
#include <QScrollBar>

// A vertical scroll bar that draws only its knob, as a pill in a chosen colour, over whatever lies
// beneath: no groove, no arrows. It still scrolls like any scroll bar.
class RodaTintedScroller : public QScrollBar
{
    Q_OBJECT

public:
    // The width of a small scroll bar.
    static constexpr int smallWidth = 11;

    explicit RodaTintedScroller(QWidget *parent = nullptr);

    QColor knobColor() const { return m_knobColor; }
    void setKnobColor(const QColor &color);
    // Where the knob is drawn: the style's slider area, 2 points shorter at each end.
    QRectF knobRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_knobColor = QColor::fromRgbF(0.92, 0.92, 0.92, 1.0);
};
