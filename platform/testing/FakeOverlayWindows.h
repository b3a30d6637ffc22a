#pragma once

#include "platform/OverlayWindows.h"

#include <QList>

// A window system whose compositing a test chooses; remembers the windows put on every desktop.
class FakeOverlayWindows final : public OverlayWindows
{
public:
    bool hasCompositor() const override { return compositor; }
    void showOnAllDesktops(QWindow &window) override { allDesktopWindows.append(&window); }

    bool compositor = true;
    QList<QWindow *> allDesktopWindows;
};
