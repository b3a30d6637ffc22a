#include "ui/dashboard/DashboardBackdrop.h"

#include <QMouseEvent>
#include <QPainter>

DashboardBackdrop::DashboardBackdrop(qreal opacity, std::function<void()> onClick, QWidget *parent)
    : QWidget(parent)
    , m_opacity(opacity)
    , m_onClick(std::move(onClick))
{
}

void DashboardBackdrop::paintEvent(QPaintEvent *)
{
    QColor shade = Qt::black;
    shade.setAlphaF(float(m_opacity));
    QPainter(this).fillRect(rect(), shade);
}

void DashboardBackdrop::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void DashboardBackdrop::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    // The action may remove this backdrop.
    if (clicked && m_onClick)
        m_onClick();
}

#include "moc_DashboardBackdrop.cpp"
