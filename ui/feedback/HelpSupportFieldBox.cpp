#include "ui/feedback/HelpSupportFieldBox.h"

#include <QPainter>
#include <QPainterPath>

HelpSupportFieldBox::HelpSupportFieldBox(QWidget *parent)
    : QWidget(parent)
{
}

void HelpSupportFieldBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(shape, QColor(245, 245, 245));
}
