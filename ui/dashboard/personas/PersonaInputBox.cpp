#include "ui/dashboard/personas/PersonaInputBox.h"

#include "ui/dashboard/personas/PersonaPalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

PersonaInputBox::PersonaInputBox(const QString &label, QWidget *control, QMargins padding, bool boxed, QWidget *parent)
    : QWidget(parent)
    , m_control(control)
    , m_padding(padding)
    , m_boxed(boxed)
{
    auto *title = new QLabel(label, this);
    title->setFont(viewstyle::systemFont(14, QFont::DemiBold));
    viewstyle::setTextColor(*title, personapalette::grey());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(title);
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
    const QRectF box = QRectF(m_control->geometry().marginsAdded(m_padding)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 14, 14);
    painter.fillPath(shape, Qt::white);
    painter.setPen(QPen(personapalette::line(), 1));
    painter.drawPath(shape);
}

#include "moc_PersonaInputBox.cpp"
