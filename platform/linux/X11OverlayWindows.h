#pragma once

#include "platform/OverlayWindows.h"

// Compositing from the owner of the _NET_WM_CM_S<screen> selection; every desktop through the
// EWMH desktop number 0xFFFFFFFF and the sticky state.
class X11OverlayWindows final : public OverlayWindows
{
public:
    bool hasCompositor() const override;
    void showOnAllDesktops(QWindow &window) override;
};
