#include "platform/linux/X11DisplayConnection.h"

namespace {

int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

DisplayConnection::DisplayConnection()
    : m_display(XOpenDisplay(nullptr))
    , m_owned(true)
    , m_previousHandler(XSetErrorHandler(ignoreXError))
{
}

DisplayConnection::DisplayConnection(Display *display)
    : m_display(display)
    , m_owned(false)
    , m_previousHandler(XSetErrorHandler(ignoreXError))
{
}

DisplayConnection::~DisplayConnection()
{
    if (m_display) {
        // The errors of the requests made arrive while they are still ignored.
        XSync(m_display, False);
        if (m_owned)
            XCloseDisplay(m_display);
    }
    XSetErrorHandler(m_previousHandler);
}
