#include "ui/overlays/HandsFreeToastButton.h"

#include <QPainter>

HandsFreeToastButton::HandsFreeToastButton(QSize size, const QString &toolTip, Label label, QWidget *parent)
    : QAbstractButton(parent)
    , m_size(size)
    , m_label(std::move(label))
{
    setFixedSize(size);
    setToolTip(toolTip);
    setFocusPolicy(Qt::NoFocus);
}

void HandsFreeToastButton::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    update();
}

void HandsFreeToastButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_label(painter, QRectF(rect()), m_hovering);
}

void HandsFreeToastButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void HandsFreeToastButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}
