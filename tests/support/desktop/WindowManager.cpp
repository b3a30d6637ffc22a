#include "tests/support/desktop/WindowManager.h"

#include "tests/support/WaitLimit.h"

#include <QDeadlineTimer>
#include <QTest>

#include <X11/Xlib.h>

#include <algorithm>

namespace {

// How long a probe window waits to be managed before another replaces it.
constexpr int probeWaitMs = 2000;

bool hasProperty(Display *display, Window window, Atom name)
{
    int count = 0;
    Atom *atoms = XListProperties(display, window, &count);
    const bool found = atoms && std::find(atoms, atoms + count, name) != atoms + count;
    if (atoms)
        XFree(atoms);
    return found;
}

} // namespace

WindowManager::WindowManager()
    : m_display(XOpenDisplay(nullptr))
    , m_rootPropertiesBefore(rootPropertyNames())
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
}

WindowManager::~WindowManager()
{
    m_process.terminate();
    if (!m_process.waitForFinished(testsupport::processExitLimitMs))
        m_process.kill();
    if (!m_display)
        return;
    for (const unsigned long name : rootPropertyNames()) {
        if (!m_rootPropertiesBefore.contains(name))
            XDeleteProperty(m_display, DefaultRootWindow(m_display), name);
    }
    XCloseDisplay(m_display);
}

bool WindowManager::waitUntilRunning()
{
    if (!m_display)
        return false;
    // A probe window mapped while openbox is still taking over the screen can be left unmanaged
    // for good: one that is not managed soon is replaced by another.
    QDeadlineTimer deadline(testsupport::waitLimit);
    while (!deadline.hasExpired()) {
        if (manages(std::min<qint64>(deadline.remainingTime(), probeWaitMs)))
            return true;
    }
    return false;
}

bool WindowManager::manages(int waitMs)
{
    const Window probe = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(m_display, probe);
    XSync(m_display, False);
    const Atom state = XInternAtom(m_display, "WM_STATE", False);
    const bool managed = QTest::qWaitFor([&] { return hasProperty(m_display, probe, state); }, waitMs);
    XDestroyWindow(m_display, probe);
    XSync(m_display, False);
    return managed;
}

QList<unsigned long> WindowManager::rootPropertyNames() const
{
    QList<unsigned long> names;
    int count = 0;
    if (!m_display)
        return names;
    if (Atom *atoms = XListProperties(m_display, DefaultRootWindow(m_display), &count)) {
        names = QList<unsigned long>(atoms, atoms + count);
        XFree(atoms);
    }
    return names;
}
