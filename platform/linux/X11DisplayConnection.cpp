#include "platform/linux/X11DisplayConnection.h"

namespace {

int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

DisplayConnection::DisplayConnection()
    : m_display(XOpenDisplay(nullptr))
    , m_previousHandler(XSetErrorHandler(ignoreXError))
{
}

DisplayConnection::~DisplayConnection()
{
    if (m_display) {
        XSync(m_display, False);
        XCloseDisplay(m_display);
    }
    XSetErrorHandler(m_previousHandler);
}
