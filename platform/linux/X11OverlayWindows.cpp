#include "platform/linux/X11OverlayWindows.h"

#include <QByteArray>
#include <QWindow>

// Xlib's macros (None, Bool, ...) clash with Qt's names: it comes after Qt.
#include "platform/linux/X11DisplayConnection.h"

#include <X11/Xatom.h>

namespace {

constexpr unsigned long allDesktops = 0xFFFFFFFF;
constexpr long addState = 1;

} // namespace

bool X11OverlayWindows::hasCompositor() const
{
    const DisplayConnection connection;
    Display *display = connection.display();
    if (!display)
        return false;
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, connection.atom(selection.constData())) != None;
}

void X11OverlayWindows::showOnAllDesktops(QWindow &window)
{
    const DisplayConnection connection;
    Display *display = connection.display();
    if (!display)
        return;
    const Window id = window.winId();
    // Read by a window manager when the window is mapped...
    const unsigned long desktop = allDesktops;
    XChangeProperty(display, id, connection.atom("_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&desktop), 1);
    if (!window.isVisible())
        return;
    // ...and asked of it for a window already mapped.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = connection.atom("_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = addState;
    event.xclient.data.l[1] = static_cast<long>(connection.atom("_NET_WM_STATE_STICKY"));
    event.xclient.data.l[2] = static_cast<long>(connection.atom("_NET_WM_STATE_ABOVE"));
    event.xclient.data.l[3] = 1; // from an application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}
