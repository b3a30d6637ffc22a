#pragma once

#include <X11/Xlib.h>

// A connection to the X server for a few requests: one of its own, closed when it goes, or one
// kept by its owner and borrowed. A window may vanish between two requests; its BadWindow must
// not end the program, so the requests run under a handler that ignores errors while it lives.
class DisplayConnection
{
public:
    DisplayConnection();
    // Borrows `display` (null when there is none); the owner closes it.
    explicit DisplayConnection(Display *display);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection &) = delete;
    DisplayConnection &operator=(const DisplayConnection &) = delete;

    // Null when no X server could be reached.
    Display *display() const { return m_display; }
    Atom atom(const char *name) const { return XInternAtom(m_display, name, False); }

private:
    Display *m_display;
    bool m_owned;
    XErrorHandler m_previousHandler;
};
