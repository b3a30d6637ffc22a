#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

struct xcb_connection_t;

// Every change of an X selection's owner from the moment the watch began, as the X server reports
// it (XFixes), on a connection of its own: a new owner, and an owner gone (its window destroyed or
// its client closed), which leaves the selection empty. Not watching when the X server cannot be
// reached or lacks the extension. Any one thread at a time.
class X11SelectionOwnerWatch
{
public:
    explicit X11SelectionOwnerWatch(const QByteArray &selection);
    ~X11SelectionOwnerWatch();
    X11SelectionOwnerWatch(const X11SelectionOwnerWatch &) = delete;
    X11SelectionOwnerWatch &operator=(const X11SelectionOwnerWatch &) = delete;

    bool isWatching() const { return m_watching; }
    // The watch's own connection, for questions about the owners it reported; null when it has none.
    xcb_connection_t *connection() const { return m_connection; }
    // The owners reported since the last call, in order, 0 for a selection left empty. A change
    // the X server made before this call is among them: the call waits for the server once.
    QList<uint32_t> newOwners();

private:
    xcb_connection_t *m_connection;
    uint8_t m_notifyEvent = 0;
    bool m_watching = false;
};
