#include "platform/linux/X11FrameExtents.h"

#include <QDeadlineTimer>

// Xlib's macros (None, Bool, ...) clash with Qt's names: it comes after Qt.
#include "platform/linux/X11DisplayConnection.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace {

// The window's _NET_FRAME_EXTENTS: left, right, top and bottom.
std::optional<QMargins> readExtents(Display *display, Window window, Atom extents)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &remaining, &data)
        != Success)
        return std::nullopt;
    std::optional<QMargins> margins;
    if (type == XA_CARDINAL && format == 32 && count == 4) {
        // Xlib hands 32-bit items over as longs.
        const auto *sides = reinterpret_cast<const long *>(data);
        margins = QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
    }
    if (data)
        XFree(data);
    return margins;
}

// Whether the window manager lists `feature` among what it supports (_NET_SUPPORTED).
bool windowManagerSupports(const DisplayConnection &connection, Atom feature)
{
    Display *display = connection.display();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), connection.atom("_NET_SUPPORTED"), 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &remaining, &data)
        != Success)
        return false;
    bool supported = false;
    if (type == XA_ATOM && format == 32) {
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        supported = std::find(atoms, atoms + count, feature) != atoms + count;
    }
    if (data)
        XFree(data);
    return supported;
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
    const Atom extents = connection.atom("_NET_FRAME_EXTENTS");
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return std::nullopt;
    // What a window not shown carries may be stale: a window manager that let the window go may
    // leave zeros behind.
    const Atom request = connection.atom("_NET_REQUEST_FRAME_EXTENTS");
    if (attributes.map_state != IsUnmapped || !windowManagerSupports(connection, request))
        return readExtents(display, window, extents);
    // Selected before asking, so that the answer cannot come unnoticed.
    XSelectInput(display, window, PropertyChangeMask);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    waitForPropertyChange(display, window, extents, QDeadlineTimer(waitMs));
    return readExtents(display, window, extents);
}
