#pragma once

#include "platform/ScreenLayout.h"

// The displays as Qt's screens report them, the pointer from QCursor, desktop switches from the
// root window's _NET_CURRENT_DESKTOP, and window frames as the window manager reports them
// (_NET_FRAME_EXTENTS), else as Qt finds them.
class QtScreenLayout final : public ScreenLayout
{
public:
    QList<ScreenInfo> screens() const override;
    QPoint pointerLocation() const override;
    QMargins frameMargins(QWindow &window) override;
    std::unique_ptr<Observation> observeScreenChanges(std::function<void()> handler) override;
    std::unique_ptr<Observation> observeDesktopSwitches(std::function<void()> handler) override;
};
