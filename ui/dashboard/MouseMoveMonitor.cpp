#include "ui/dashboard/MouseMoveMonitor.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

MouseMoveMonitor::MouseMoveMonitor(QWidget &watched, std::function<void()> onMouseMoved)
    : QObject(&watched)
    , m_watched(&watched)
    , m_onMouseMoved(std::move(onMouseMoved))
{
    // Movements without a pressed button reach widgets only while they track the mouse.
    watched.window()->setMouseTracking(true);
    qApp->installEventFilter(this);
}

bool MouseMoveMonitor::eventFilter(QObject *target, QEvent *event)
{
    if (event->type() != QEvent::MouseMove || !m_watched || !target->isWidgetType())
        return false;
    if (static_cast<QWidget *>(target)->window() == m_watched->window() && m_onMouseMoved)
        m_onMouseMoved();
    return false;
}

#include "moc_MouseMoveMonitor.cpp"
