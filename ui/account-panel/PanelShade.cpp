#include "ui/account-panel/PanelShade.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

PanelShade::PanelShade(qreal opacity, qreal cornerRadius, std::function<void()> onClick, QWidget *parent)
    : QWidget(parent)
    , m_opacity(opacity)
    , m_cornerRadius(cornerRadius)
    , m_onClick(std::move(onClick))
{
}

void PanelShade::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_onClick)
        m_onClick();
}

void PanelShade::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(shape, QColor(0, 0, 0, int(255 * m_opacity)));
}

#include "moc_PanelShade.cpp"
