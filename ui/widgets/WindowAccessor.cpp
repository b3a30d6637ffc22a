#include "ui/widgets/WindowAccessor.h"

WindowObserverView *WindowAccessor::makeView(QWidget *parent) const
{
    return new WindowObserverView(callback, parent);
}

void WindowAccessor::updateView(WindowObserverView &view) const
{
    view.setCallback(callback);
    view.report();
}
