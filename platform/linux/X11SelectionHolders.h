#pragma once

#include "async/CancellationToken.h"
#include "platform/SelectionHolders.h"

struct xcb_connection_t;

// The X11 PRIMARY and CLIPBOARD selections' holders, asked on an xcb connection of their own,
// opened at the first question and kept; a holder's process is the one the X server knows as the
// owner window's client (the X-Resource extension). A clipboard watch has a connection of its own,
// on which the X server reports every change of the clipboard's owner (XFixes). The primary
// selection's text is read from its holder on a thread of its own. Main thread.
class X11SelectionHolders final : public SelectionHolders
{
public:
    X11SelectionHolders() = default;
    ~X11SelectionHolders() override;
    X11SelectionHolders(const X11SelectionHolders &) = delete;
    X11SelectionHolders &operator=(const X11SelectionHolders &) = delete;

    std::optional<qint32> primaryHolder() override;
    QCoro::Task<std::optional<QString>> primaryText(std::chrono::milliseconds limit) override;
    std::unique_ptr<ClipboardWatch> watchClipboard() override;

private:
    // The kept connection, (re)opened as needed; null when the X server cannot be reached.
    xcb_connection_t *connection();

    xcb_connection_t *m_connection = nullptr;
    // Cancelled when the holders go: a read of the primary selection still under way is then
    // given up.
    async::CancellationSource m_gone;
};
