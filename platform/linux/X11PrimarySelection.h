#pragma once

#include "platform/PrimarySelection.h"

// The X11 PRIMARY selection. The text comes through QClipboard's selection (needs a
// QGuiApplication on xcb); the owner's process is found on an xcb connection of its own: the X server
// gives every window of one client the same resource-id base, so the owning client's top-level
// window with a _NET_WM_PID names the process.
class X11PrimarySelection final : public PrimarySelection
{
public:
    std::optional<Content> read() override;
    // Asks the X server for the selection's owner window.
    std::optional<bool> isHeld() override;
};
