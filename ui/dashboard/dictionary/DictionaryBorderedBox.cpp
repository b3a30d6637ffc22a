#include "ui/dashboard/dictionary/DictionaryBorderedBox.h"

#include "ui/dashboard/dictionary/DictionaryPalette.h"

#include <QPainter>
#include <QPainterPath>

DictionaryBorderedBox::DictionaryBorderedBox(const QColor &fill, qreal cornerRadius, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_cornerRadius(cornerRadius)
    , m_borderColor(dictionarypalette::border)
{
}

void DictionaryBorderedBox::setBorderColor(const QColor &color)
{
    if (m_borderColor == color)
        return;
    m_borderColor = color;
    update();
}

void DictionaryBorderedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
    painter.fillPath(shape, m_fill);
    painter.setPen(QPen(m_borderColor, 1));
    painter.drawPath(shape);
}

#include "moc_DictionaryBorderedBox.cpp"
