#pragma once

#include "platform/PrimarySelection.h"

#include <optional>

struct xcb_connection_t;

// The X11 PRIMARY selection's owner, asked on an xcb connection of its own, opened at the first
// question and kept. Main thread.
class X11PrimarySelection final : public PrimarySelection
{
public:
    X11PrimarySelection() = default;
    ~X11PrimarySelection() override;
    X11PrimarySelection(const X11PrimarySelection &) = delete;
    X11PrimarySelection &operator=(const X11PrimarySelection &) = delete;

    // Asks the X server for the selection's owner window.
    std::optional<bool> isHeld() override;

private:
    // The kept connection, (re)opened as needed; null when the X server cannot be reached.
    xcb_connection_t *connection();

    xcb_connection_t *m_connection = nullptr;
};
