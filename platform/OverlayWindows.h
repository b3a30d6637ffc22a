#pragma once

class QWindow;

// What floating overlays need of the window system beyond Qt's window flags.
class OverlayWindows
{
public:
    virtual ~OverlayWindows() = default;

    // Whether a compositor blends translucent windows with what lies beneath; without one the
    // transparent parts of a window show black.
    virtual bool hasCompositor() const = 0;
    // Keeps the window on every virtual desktop (and above the others). Call it before the window
    // is first shown and again after each show: a window manager reads the request at mapping
    // time or as a message to a mapped window.
    virtual void showOnAllDesktops(QWindow &window) = 0;
};
