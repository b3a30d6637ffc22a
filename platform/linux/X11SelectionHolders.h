#pragma once

#include "platform/SelectionHolders.h"

struct xcb_connection_t;

// The X11 PRIMARY and CLIPBOARD selections' holders, asked on an xcb connection of their own,
// opened at the first question and kept; a holder's process is the one the X server knows as the
// owner window's client (the X-Resource extension). A clipboard watch has a connection of its own,
// on which the X server reports every change of the clipboard's owner (XFixes). The primary
// selection's text is read through Qt's clipboard. Main thread; needs a QGuiApplication.
class X11SelectionHolders final : public SelectionHolders
{
public:
    X11SelectionHolders() = default;
    ~X11SelectionHolders() override;
    X11SelectionHolders(const X11SelectionHolders &) = delete;
    X11SelectionHolders &operator=(const X11SelectionHolders &) = delete;

    std::optional<qint32> primaryHolder() override;
    std::optional<QString> primaryText() override;
    std::unique_ptr<ClipboardWatch> watchClipboard() override;

private:
    // The kept connection, (re)opened as needed; null when the X server cannot be reached.
    xcb_connection_t *connection();

    xcb_connection_t *m_connection = nullptr;
};
