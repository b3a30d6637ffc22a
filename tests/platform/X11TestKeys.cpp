#include "tests/platform/X11TestKeys.h"
#include "tests/support/RunTask.h"

#include <QTest>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <utility>

namespace {

int lastError = Success;

int recordError(Display *, XErrorEvent *error)
{
    lastError = error->error_code;
    return 0;
}

} // namespace

X11TestKeys::X11TestKeys()
    : m_display(nullptr)
{
    // Xvfb resets itself when its last client leaves, and refuses connections for a moment while
    // it does: the previous test may just have closed the last one.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        (void)testsupport::waitFor([this] { return (m_display = XOpenDisplay(nullptr)) != nullptr; });
}

X11TestKeys::~X11TestKeys()
{
    if (!m_display)
        return;
    for (const quint8 key : std::as_const(m_held))
        XTestFakeKeyEvent(m_display, key, False, CurrentTime);
    if (m_locked)
        XkbLockModifiers(m_display, XkbUseCoreKbd, m_locked, 0);
    if (m_savedAutoRepeat)
        XkbSetAutoRepeatRate(m_display, XkbUseCoreKbd, m_savedAutoRepeat->first, m_savedAutoRepeat->second);
    if (m_clockWindow)
        XDestroyWindow(m_display, m_clockWindow);
    XSync(m_display, False);
    XCloseDisplay(m_display);
}

quint8 X11TestKeys::xKeyCodeOf(unsigned long keysym) const
{
    return quint8(XKeysymToKeycode(m_display, keysym));
}

void X11TestKeys::press(unsigned long keysym)
{
    const quint8 key = xKeyCodeOf(keysym);
    XTestFakeKeyEvent(m_display, key, True, CurrentTime);
    XFlush(m_display);
    if (!m_held.contains(key))
        m_held << key;
}

void X11TestKeys::release(unsigned long keysym)
{
    const quint8 key = xKeyCodeOf(keysym);
    XTestFakeKeyEvent(m_display, key, False, CurrentTime);
    XFlush(m_display);
    m_held.removeAll(key);
}

int X11TestKeys::grab(unsigned long keysym, unsigned int modifiers)
{
    XSync(m_display, False);
    lastError = Success;
    const XErrorHandler previous = XSetErrorHandler(recordError);
    XGrabKey(m_display, xKeyCodeOf(keysym), modifiers, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync);
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return lastError;
}

void X11TestKeys::ungrab(unsigned long keysym, unsigned int modifiers)
{
    XUngrabKey(m_display, xKeyCodeOf(keysym), modifiers, DefaultRootWindow(m_display));
    XSync(m_display, False);
}

void X11TestKeys::lockModifiers(unsigned int modifiers, bool locked)
{
    XkbLockModifiers(m_display, XkbUseCoreKbd, modifiers, locked ? modifiers : 0);
    XSync(m_display, False);
    m_locked = locked ? (m_locked | modifiers) : (m_locked & ~modifiers);
}

unsigned int X11TestKeys::numLockMask() const
{
    return XkbKeysymToModifiers(m_display, XK_Num_Lock);
}

void X11TestKeys::setAutoRepeat(unsigned int delay, unsigned int interval)
{
    if (!m_savedAutoRepeat) {
        unsigned int savedDelay = 0;
        unsigned int savedInterval = 0;
        XkbGetAutoRepeatRate(m_display, XkbUseCoreKbd, &savedDelay, &savedInterval);
        m_savedAutoRepeat = std::pair(savedDelay, savedInterval);
    }
    XkbSetAutoRepeatRate(m_display, XkbUseCoreKbd, delay, interval);
    XSync(m_display, False);
}

unsigned long X11TestKeys::serverTime()
{
    // A property change on a window of our own comes back stamped with the server's time.
    if (!m_clockWindow) {
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        m_clockWindow = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                      CWEventMask, &attributes);
    }
    const Atom clock = XInternAtom(m_display, "VENDRAL_TEST_CLOCK", False);
    XChangeProperty(m_display, m_clockWindow, clock, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent event;
    XWindowEvent(m_display, m_clockWindow, PropertyChangeMask, &event);
    return event.xproperty.time;
}
