#include "platform/linux/X11WorkspaceWindows.h"

#include <QFile>
#include <QFileInfo>

// Xlib's macros (None, Bool, ...) clash with Qt's names: it comes after Qt.
#include "platform/linux/X11DisplayConnection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The property's items (8, 16 or 32-bit; 32-bit items arrive as longs) and its type.
struct Property
{
    Atom type = None;
    int format = 0;
    QByteArray bytes;
    unsigned long count = 0;
};

std::optional<Property> readProperty(const DisplayConnection &connection, Window window, Atom name, Atom requested)
{
    Property property;
    int format = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(connection.display(), window, name, 0, 1 << 20, False, requested, &property.type,
                                          &format, &property.count, &after, &data);
    if (status != Success || !data || property.type == None) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    property.format = format;
    const qsizetype itemSize = format == 8 ? 1 : format == 16 ? qsizetype(sizeof(short)) : qsizetype(sizeof(long));
    property.bytes = QByteArray(reinterpret_cast<const char *>(data), itemSize * qsizetype(property.count));
    XFree(data);
    return property;
}

std::optional<unsigned long> firstCardinal(const DisplayConnection &connection, Window window, const char *name, Atom type)
{
    const std::optional<Property> property = readProperty(connection, window, connection.atom(name), type);
    if (!property || property->format != 32 || property->count == 0)
        return std::nullopt;
    return *reinterpret_cast<const unsigned long *>(property->bytes.constData());
}

QList<Window> windowList(const DisplayConnection &connection, const char *name)
{
    const std::optional<Property> property = readProperty(connection, DefaultRootWindow(connection.display()),
                                                          connection.atom(name), XA_WINDOW);
    QList<Window> windows;
    if (!property || property->format != 32)
        return windows;
    const auto *items = reinterpret_cast<const unsigned long *>(property->bytes.constData());
    for (unsigned long i = 0; i < property->count; ++i)
        windows.append(items[i]);
    return windows;
}

std::optional<Window> activeWindow(const DisplayConnection &connection)
{
    const std::optional<unsigned long> window = firstCardinal(connection, DefaultRootWindow(connection.display()),
                                                              "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (!window || *window == None)
        return std::nullopt;
    return Window(*window);
}

std::optional<qint32> processOf(const DisplayConnection &connection, Window window)
{
    const std::optional<unsigned long> pid = firstCardinal(connection, window, "_NET_WM_PID", XA_CARDINAL);
    if (!pid || *pid == 0)
        return std::nullopt;
    return qint32(*pid);
}

std::optional<QString> windowClass(const DisplayConnection &connection, Window window)
{
    XClassHint hint{};
    if (!XGetClassHint(connection.display(), window, &hint))
        return std::nullopt;
    const QString className = QString::fromLocal8Bit(hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    if (className.isEmpty())
        return std::nullopt;
    return className;
}

std::optional<QString> windowTitle(const DisplayConnection &connection, Window window)
{
    const Atom utf8 = connection.atom("UTF8_STRING");
    if (const std::optional<Property> name = readProperty(connection, window, connection.atom("_NET_WM_NAME"), utf8);
        name && name->format == 8)
        return QString::fromUtf8(name->bytes);
    const std::optional<Property> name = readProperty(connection, window, XA_WM_NAME, AnyPropertyType);
    if (!name || name->format != 8)
        return std::nullopt;
    if (name->type == XA_STRING)
        return QString::fromLatin1(name->bytes);
    return name->type == utf8 ? QString::fromUtf8(name->bytes) : QString::fromLocal8Bit(name->bytes);
}

// The process's focused window: its active window, else its topmost one.
std::optional<Window> windowOfProcess(const DisplayConnection &connection, qint32 processIdentifier)
{
    QList<Window> candidates = windowList(connection, "_NET_CLIENT_LIST_STACKING");
    if (candidates.isEmpty())
        candidates = windowList(connection, "_NET_CLIENT_LIST");
    if (const std::optional<Window> active = activeWindow(connection))
        candidates.append(*active);
    // The active window is tried first, then the others from the top of the stack down.
    for (auto it = candidates.crbegin(); it != candidates.crend(); ++it) {
        if (processOf(connection, *it) == processIdentifier)
            return *it;
    }
    return std::nullopt;
}

bool hasWindowManager(const DisplayConnection &connection)
{
    return firstCardinal(connection, DefaultRootWindow(connection.display()), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).has_value();
}

std::optional<QString> readFirstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty())
        return std::nullopt;
    return line;
}

} // namespace

X11WorkspaceWindows::~X11WorkspaceWindows()
{
    if (m_display)
        XCloseDisplay(m_display);
}

Display *X11WorkspaceWindows::display()
{
    if (!m_display)
        m_display = XOpenDisplay(nullptr);
    return m_display;
}

std::optional<RunningApplication> X11WorkspaceWindows::frontmostApplication()
{
    const DisplayConnection connection(display());
    if (!connection.display())
        return std::nullopt;
    const std::optional<Window> window = activeWindow(connection);
    if (!window)
        return std::nullopt;
    const std::optional<qint32> pid = processOf(connection, *window);
    if (!pid) {
        RunningApplication application;
        application.bundleIdentifier = windowClass(connection, *window);
        application.localizedName = application.bundleIdentifier;
        return application;
    }
    return applicationOfProcess(*pid, windowClass(connection, *window));
}

std::optional<QString> X11WorkspaceWindows::focusedWindowTitle(qint32 processIdentifier)
{
    const DisplayConnection connection(display());
    if (!connection.display())
        return std::nullopt;
    const std::optional<Window> window = windowOfProcess(connection, processIdentifier);
    return window ? windowTitle(connection, *window) : std::nullopt;
}

bool X11WorkspaceWindows::activate(const RunningApplication &application)
{
    const DisplayConnection connection(display());
    if (!connection.display())
        return false;
    const std::optional<Window> window = windowOfProcess(connection, application.processIdentifier);
    if (!window)
        return false;
    Display *display = connection.display();
    const Window root = DefaultRootWindow(display);
    if (hasWindowManager(connection)) {
        // Source indication 2 (a pager) asks the window manager to bring the window forward
        // whatever other application is active, without its focus-stealing prevention.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = *window;
        event.xclient.message_type = connection.atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(display, *window);
        XSetInputFocus(display, *window, RevertToParent, CurrentTime);
    }
    XSync(display, False);
    return true;
}

RunningApplication X11WorkspaceWindows::applicationOfProcess(qint32 processIdentifier, std::optional<QString> windowClass,
                                                             const QString &procRoot)
{
    RunningApplication application;
    application.processIdentifier = processIdentifier;
    application.bundleIdentifier = std::move(windowClass);
    const QString processFolder = procRoot + u'/' + QString::number(processIdentifier);
    const QString executable = QFileInfo(processFolder + QStringLiteral("/exe")).symLinkTarget();
    if (!executable.isEmpty()) {
        application.executablePath = executable;
        application.localizedName = QFileInfo(executable).fileName();
    } else {
        application.localizedName = readFirstLine(processFolder + QStringLiteral("/comm"));
    }
    return application;
}
