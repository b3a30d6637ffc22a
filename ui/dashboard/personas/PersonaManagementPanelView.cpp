#include "ui/dashboard/personas/PersonaManagementPanelView.h"

#include "ui/dashboard/personas/PersonaEditorPanelView.h"
#include "ui/dashboard/personas/PersonaListPanelView.h"
#include "ui/dashboard/personas/PersonaPalette.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

PersonaManagementPanelView::PersonaManagementPanelView(QWidget *parent)
    : QWidget(parent)
    , m_list(new PersonaListPanelView(this))
    , m_editor(new PersonaEditorPanelView(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    row->addWidget(m_list);
    row->addWidget(m_editor, 1, Qt::AlignTop);
}

void PersonaManagementPanelView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 26, 26);
    painter.fillPath(shape, Qt::white);
    painter.setPen(QPen(personapalette::line(), 1));
    painter.drawPath(shape);
}

#include "moc_PersonaManagementPanelView.cpp"
