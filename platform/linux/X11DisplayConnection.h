#pragma once

#include <X11/Xlib.h>

// A connection of its own to the X server for a few requests, closed when it goes. A window may
// vanish between two requests; its BadWindow must not end the program, so the connection's
// requests run under a handler that ignores errors while it lives.
class DisplayConnection
{
public:
    DisplayConnection();
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection &) = delete;
    DisplayConnection &operator=(const DisplayConnection &) = delete;

    // Null when no X server could be reached.
    Display *display() const { return m_display; }
    Atom atom(const char *name) const { return XInternAtom(m_display, name, False); }

private:
    Display *m_display;
    XErrorHandler m_previousHandler;
};
