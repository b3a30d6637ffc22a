#include "ui/dashboard/personas/PersonaInputBox.h"

#include "ui/dashboard/personas/PersonaPalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

PersonaInputBox::PersonaInputBox(const QString &label, QWidget *control, QMargins padding, bool boxed, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_control(control)
    , m_boxed(boxed)
{
    m_label->setFont(viewstyle::systemFont(14, QFont::DemiBold));
    viewstyle::setTextColor(*m_label, personapalette::grey());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_label);
    auto *box = new QVBoxLayout;
    box->setContentsMargins(padding);
    box->addWidget(control);
    column->addLayout(box);
}

void PersonaInputBox::paintEvent(QPaintEvent *)
{
    if (!m_boxed)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QMargins padding = layout()->itemAt(1)->layout()->contentsMargins();
    const QRectF box = QRectF(m_control->geometry().marginsAdded(padding)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 14, 14);
    painter.fillPath(shape, Qt::white);
    painter.setPen(QPen(personapalette::line(), 1));
    painter.drawPath(shape);
}
