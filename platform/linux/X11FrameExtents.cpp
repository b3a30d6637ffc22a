#include "platform/linux/X11FrameExtents.h"

#include <QDeadlineTimer>

// Xlib's macros (None, Bool, ...) clash with Qt's names: it comes after Qt.
#include "platform/linux/X11DisplayConnection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// The items of the window's `property` when it holds 32-bit items of `type`, at most `limit`.
std::vector<unsigned long> readItems(Display *display, Window window, Atom property, Atom type, long limit)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, limit, False, type, &actualType, &format, &count, &remaining, &data)
        != Success)
        return {};
    std::vector<unsigned long> items;
    // Xlib hands 32-bit items over as longs.
    if (actualType == type && format == 32) {
        const auto *values = reinterpret_cast<const unsigned long *>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

// The window's _NET_FRAME_EXTENTS: left, right, top and bottom.
std::optional<QMargins> readExtents(const DisplayConnection &connection, Window window)
{
    const std::vector<unsigned long> sides = readItems(connection.display(), window, connection.atom("_NET_FRAME_EXTENTS"),
                                                       XA_CARDINAL, 4);
    if (sides.size() != 4)
        return std::nullopt;
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

// Whether the window manager has the window in hand, shown or iconified (WM_STATE).
bool isManaged(const DisplayConnection &connection, Window window)
{
    const Atom state = connection.atom("WM_STATE");
    const std::vector<unsigned long> items = readItems(connection.display(), window, state, state, 1);
    return !items.empty() && items.front() != WithdrawnState;
}

// Whether the window manager lists `feature` among what it supports (_NET_SUPPORTED).
bool windowManagerSupports(const DisplayConnection &connection, Atom feature)
{
    Display *display = connection.display();
    const std::vector<unsigned long> features = readItems(display, DefaultRootWindow(display), connection.atom("_NET_SUPPORTED"),
                                                          XA_ATOM, 4096);
    return std::find(features.begin(), features.end(), feature) != features.end();
}

// Ends when `property` of `window` changed (the caller selected the window's property changes)
// or the deadline passed; whether it changed.
bool waitForPropertyChange(Display *display, Window window, Atom property, const QDeadlineTimer &deadline)
{
    for (;;) {
        XEvent event;
        while (XCheckTypedWindowEvent(display, window, PropertyNotify, &event)) {
            if (event.xproperty.atom == property)
                return true;
        }
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0)
            return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (poll(&connection, 1, int(remaining)) < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

std::optional<QMargins> x11FrameExtents(unsigned long window, int waitMs)
{
    const DisplayConnection connection;
    Display *display = connection.display();
    if (!display)
        return std::nullopt;
    // What a window out of the window manager's hands carries may be stale: a window manager that
    // let the window go may leave zeros behind.
    const Atom request = connection.atom("_NET_REQUEST_FRAME_EXTENTS");
    if (isManaged(connection, window) || !windowManagerSupports(connection, request))
        return readExtents(connection, window);
    // Selected before asking, so that the answer cannot come unnoticed.
    XSelectInput(display, window, PropertyChangeMask);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    waitForPropertyChange(display, window, connection.atom("_NET_FRAME_EXTENTS"), QDeadlineTimer(waitMs));
    return readExtents(connection, window);
}
