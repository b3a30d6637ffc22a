#include "ui/dashboard/HomeScrollBar.h"

#include "dashboard/HomeScrollThumb.h"

#include <QPainter>
#include <QPainterPath>

HomeScrollBar::HomeScrollBar(qreal barWidth, QColor barColor, QWidget *parent)
    : QWidget(parent)
    , m_barWidth(barWidth)
    , m_barColor(barColor)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HomeScrollBar::setGeometryValues(qreal contentHeight, qreal viewportHeight, qreal scrollOffset)
{
    m_contentHeight = contentHeight;
    m_viewportHeight = viewportHeight;
    m_scrollOffset = scrollOffset;
    update();
}

void HomeScrollBar::paintEvent(QPaintEvent *)
{
    const std::optional<HomeScrollThumb> thumb = HomeScrollThumb::place(m_contentHeight, m_viewportHeight, m_scrollOffset);
    if (!thumb)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, thumb->top, m_barWidth, thumb->length), m_barWidth / 2, m_barWidth / 2);
    painter.fillPath(shape, m_barColor);
}

#include "moc_HomeScrollBar.cpp"
