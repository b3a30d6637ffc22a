#pragma once

#include "platform/ScreenLayout.h"

// The displays as Qt's screens report them, the pointer from QCursor, and desktop switches from
// the root window's _NET_CURRENT_DESKTOP.
class QtScreenLayout final : public ScreenLayout
{
public:
    QList<ScreenInfo> screens() const override;
    QPoint pointerLocation() const override;
    std::unique_ptr<Observation> observeScreenChanges(std::function<void()> handler) override;
    std::unique_ptr<Observation> observeDesktopSwitches(std::function<void()> handler) override;
};
