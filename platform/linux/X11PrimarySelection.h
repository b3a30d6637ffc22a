#pragma once

#include "platform/PrimarySelection.h"

#include <cstdint>
#include <optional>

struct xcb_connection_t;

// The X11 PRIMARY selection. The text comes through QClipboard's selection (needs a
// QGuiApplication on xcb); the owner and its process are found on an xcb connection of its own,
// opened at the first question and kept: the X server gives every window of one client the same
// resource-id base, so the owning client's top-level window with a _NET_WM_PID names the process.
// Main thread.
class X11PrimarySelection final : public PrimarySelection
{
public:
    X11PrimarySelection() = default;
    ~X11PrimarySelection() override;
    X11PrimarySelection(const X11PrimarySelection &) = delete;
    X11PrimarySelection &operator=(const X11PrimarySelection &) = delete;

    std::optional<Content> read() override;
    // Asks the X server for the selection's owner window.
    std::optional<bool> isHeld() override;

private:
    // The kept connection, (re)opened as needed; null when the X server cannot be reached.
    xcb_connection_t *connection();
    // The window that holds the selection, none (0) when nobody does; absent when not known.
    std::optional<uint32_t> ownerWindow();

    xcb_connection_t *m_connection = nullptr;
};
