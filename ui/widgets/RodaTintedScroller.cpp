#include "ui/widgets/RodaTintedScroller.h"

#include <QPainter>
#include <QStyleOptionSlider>

RodaTintedScroller::RodaTintedScroller(QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
{
    // No arrow buttons: the knob runs the whole height, and the style places it (for dragging)
    // where it is drawn.
    setStyleSheet(QStringLiteral("QScrollBar:vertical { width: %1px; background: transparent; border: none; margin: 0; }"
                                 "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }")
                      .arg(smallWidth));
}

void RodaTintedScroller::setKnobColor(const QColor &color)
{
    if (m_knobColor == color)
        return;
    m_knobColor = color;
    update();
}

QRectF RodaTintedScroller::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    return QRectF(slider).adjusted(0, 2, 0, -2);
}

void RodaTintedScroller::paintEvent(QPaintEvent *)
{
    const QRectF knob = knobRect();
    if (knob.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_knobColor);
    const qreal radius = knob.width() / 2;
    painter.drawRoundedRect(knob, radius, radius);
}

#include "moc_RodaTintedScroller.cpp"
