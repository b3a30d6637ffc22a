#pragma once

#include "ui/widgets/WindowObserverView.h"

// Hands its callback the top-level window that a place in a widget tree lives in, for code that
// must reach the window itself (to recognise or configure it). makeView() creates the widget to
// put at that place; updateView() gives an existing one this accessor's callback and reports
// again.
struct WindowAccessor
{
    WindowObserverView::Callback callback;

    WindowObserverView *makeView(QWidget *parent = nullptr) const;
    void updateView(WindowObserverView &view) const;
};
