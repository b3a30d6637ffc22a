#include "ui/dashboard/ScrollBarsHiddenConfigurator.h"

#include "ui/dashboard/EnclosingScrollArea.h"

#include <QEvent>

ScrollBarsHiddenConfigurator::ScrollBarsHiddenConfigurator(QWidget &marker)
    : QObject(&marker)
    , m_marker(&marker)
{
    marker.installEventFilter(this);
    apply();
}

bool ScrollBarsHiddenConfigurator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        apply();
    return QObject::eventFilter(watched, event);
}

void ScrollBarsHiddenConfigurator::apply()
{
    QAbstractScrollArea *area = m_marker ? enclosingScrollArea(*m_marker) : nullptr;
    if (!area)
        return;
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
