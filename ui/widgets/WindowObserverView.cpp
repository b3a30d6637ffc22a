#include "ui/widgets/WindowObserverView.h"

#include <QEvent>

WindowObserverView::WindowObserverView(Callback callback, QWidget *parent)
    : QWidget(parent)
    , m_callback(std::move(callback))
{
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void WindowObserverView::report()
{
    // The context object drops the call when the view is destroyed before it runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_reportedWindow = hostWindow();
            if (m_callback)
                m_callback(m_reportedWindow);
        },
        Qt::QueuedConnection);
}

QWidget *WindowObserverView::hostWindow() const
{
    return parentWidget() ? window() : nullptr;
}

bool WindowObserverView::event(QEvent *event)
{
    // Qt tells a widget when it is reparented, but not when an ancestor is: an ancestor moved into
    // another window shows up when the view is shown there.
    const bool moved = event->type() == QEvent::ParentChange
        || (event->type() == QEvent::Show && hostWindow() != m_reportedWindow);
    if (moved)
        report();
    return QWidget::event(event);
}

#include "moc_WindowObserverView.cpp"
