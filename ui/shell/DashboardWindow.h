#pragma once

#include "ui/shell/SettingsWindowSizeMode.h"
#include "ui/shell/ShellWindow.h"

// The application's main window, which hosts the settings host view: titled, closable,
// minimisable and resizable, created at the standard size. Its size bounds follow the size mode
// the delegate applies; it never changes its own size otherwise, so a size the user dragged it to
// stays until the delegate asks for the standard size again. Every size it takes is kept, with
// the window manager's frame around it, within the visible part of its screen: on a small screen
// it is smaller than the mode asks.
class DashboardWindow final : public ShellWindow
{
    Q_OBJECT

public:
    explicit DashboardWindow(ScreenLayout &screens, QWidget *parent = nullptr);

    // Sets the smallest and largest size the user can drag the window to; the current size is
    // only changed where it lies outside the new bounds.
    void applySizeLimits(SettingsWindowSizeMode mode);
    // Gives the window the standard size when it differs from it by more than the tolerance,
    // keeping its top-left corner; true when it did.
    bool resizeToStandardSizeIfNeeded();
};
