#include "platform/testing/X11TestWindow.h"

#include <QList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

struct X11TestWindow::State
{
    Display *display = nullptr;
    Window window = None;

    Atom atom(const char *name) const { return XInternAtom(display, name, False); }
    Window root() const { return DefaultRootWindow(display); }

    QList<unsigned long> stacking() const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        QList<unsigned long> windows;
        if (XGetWindowProperty(display, root(), atom("_NET_CLIENT_LIST_STACKING"), 0, 4096, False, XA_WINDOW, &type, &format,
                               &count, &after, &data)
                == Success
            && data && format == 32) {
            const auto *items = reinterpret_cast<const unsigned long *>(data);
            windows = QList<unsigned long>(items, items + count);
        }
        if (data)
            XFree(data);
        return windows;
    }

    void setStacking(const QList<unsigned long> &windows) const
    {
        XChangeProperty(display, root(), atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(windows.constData()), int(windows.size()));
    }
};

X11TestWindow::X11TestWindow(const Properties &properties)
    : m_state(std::make_unique<State>())
{
    m_state->display = XOpenDisplay(nullptr);
    if (!m_state->display)
        return;
    Display *display = m_state->display;
    m_state->window = XCreateSimpleWindow(display, m_state->root(), 0, 0, 200, 100, 0, 0, 0);
    if (properties.netTitle) {
        const QByteArray title = properties.netTitle->toUtf8();
        XChangeProperty(display, m_state->window, m_state->atom("_NET_WM_NAME"), m_state->atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(title.constData()), int(title.size()));
    }
    if (properties.legacyTitle) {
        const QByteArray title = properties.legacyTitle->toLatin1();
        XChangeProperty(display, m_state->window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(title.constData()), int(title.size()));
    }
    QByteArray instance = properties.instanceName.toLocal8Bit();
    QByteArray className = properties.className.toLocal8Bit();
    XClassHint hint{instance.data(), className.data()};
    XSetClassHint(display, m_state->window, &hint);
    if (properties.processIdentifier) {
        const unsigned long pid = static_cast<unsigned long>(*properties.processIdentifier);
        XChangeProperty(display, m_state->window, m_state->atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&pid), 1);
    }
    XMapWindow(display, m_state->window);
    XSync(display, False);
}

X11TestWindow::~X11TestWindow()
{
    if (m_state->display) {
        QList<unsigned long> windows = m_state->stacking();
        windows.removeAll(m_state->window);
        m_state->setStacking(windows);
        XDeleteProperty(m_state->display, m_state->root(), m_state->atom("_NET_ACTIVE_WINDOW"));
        XDestroyWindow(m_state->display, m_state->window);
        XCloseDisplay(m_state->display);
    }
}

bool X11TestWindow::isValid() const
{
    return m_state->display && m_state->window != None;
}

quint64 X11TestWindow::windowId() const
{
    return m_state->window;
}

void X11TestWindow::activate()
{
    appendToStacking();
    const unsigned long window = m_state->window;
    XChangeProperty(m_state->display, m_state->root(), m_state->atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&window), 1);
    XSync(m_state->display, False);
}

void X11TestWindow::stack()
{
    appendToStacking();
    XSync(m_state->display, False);
}

void X11TestWindow::appendToStacking()
{
    QList<unsigned long> windows = m_state->stacking();
    windows.removeAll(m_state->window);
    windows.append(m_state->window);
    m_state->setStacking(windows);
}
