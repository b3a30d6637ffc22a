#include "platform/linux/X11GlobalKeyboard.h"

#include "platform/linux/X11KeyCodes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QWindow>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Xlib names its event types as Qt names its own; the X ones are kept under other names.
constexpr int xKeyPress = KeyPress;
constexpr int xKeyRelease = KeyRelease;
#undef KeyPress
#undef KeyRelease

constexpr quint32 controlFlag = 1u << 18;
constexpr quint32 fnFlag = 1u << 23;
constexpr unsigned int shortcutModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

// Catches the errors of the requests sent on one connection while it lives, so that a request the
// server refuses (a key another client grabbed) is answered synchronously instead of reaching the
// process's error handler, whose default ends the program. Main thread; traps nest.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display *display)
        : m_display(display)
        , m_outer(current)
    {
        current = this;
        m_previousHandler = XSetErrorHandler(record);
    }
    ~ErrorTrap()
    {
        XSync(m_display, False);
        XSetErrorHandler(m_previousHandler);
        current = m_outer;
    }
    ErrorTrap(const ErrorTrap &) = delete;
    ErrorTrap &operator=(const ErrorTrap &) = delete;

    // Waits until the server has handled every request sent so far; the code of the first error
    // among them, or Success.
    int sync()
    {
        XSync(m_display, False);
        return m_error;
    }

private:
    static int record(Display *display, XErrorEvent *error)
    {
        if (current && display == current->m_display) {
            if (current->m_error == Success)
                current->m_error = error->error_code;
            return 0;
        }
        return current && current->m_previousHandler ? current->m_previousHandler(display, error) : 0;
    }

    static inline ErrorTrap *current = nullptr;
    Display *m_display;
    ErrorTrap *m_outer;
    XErrorHandler m_previousHandler = nullptr;
    int m_error = Success;
};

// The slave keyboard through which XTest posts its key events.
int xTestKeyboardOf(Display *display)
{
    int count = 0;
    XIDeviceInfo *devices = XIQueryDevice(display, XIAllDevices, &count);
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i) {
        if (devices[i].use == XISlaveKeyboard && std::strstr(devices[i].name, "XTEST"))
            found = devices[i].deviceid;
    }
    if (devices)
        XIFreeDeviceInfo(devices);
    return found;
}

} // namespace

class X11GlobalKeyboard::Subscription final : public KeyEventSubscription
{
public:
    Subscription(X11GlobalKeyboard *keyboard, quint64 serial)
        : m_keyboard(keyboard)
        , m_serial(serial)
    {
    }
    ~Subscription() override
    {
        if (m_keyboard)
            m_keyboard->removeListener(m_serial);
    }

private:
    QPointer<X11GlobalKeyboard> m_keyboard;
    quint64 m_serial;
};

X11GlobalKeyboard::X11GlobalKeyboard(QObject *parent)
    : GlobalKeyboard(parent)
    , m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        return;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    m_hasXTest = XTestQueryExtension(m_display, &event, &error, &major, &minor);
    if (XQueryExtension(m_display, "XInputExtension", &m_xInputOpcode, &event, &error)) {
        // Asks for 2.2: from 2.1 on, raw events reach every client that selected them, whoever
        // grabbed the keyboard.
        int xiMajor = 2;
        int xiMinor = 2;
        ErrorTrap trap(m_display);
        m_hasXInput2 = XIQueryVersion(m_display, &xiMajor, &xiMinor) == Success && trap.sync() == Success;
        if (m_hasXInput2)
            m_xTestDevice = xTestKeyboardOf(m_display);
    }
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(m_display, True, &detectable);
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11GlobalKeyboard::drain);
}

X11GlobalKeyboard::~X11GlobalKeyboard()
{
    if (!m_display)
        return;
    // Released here rather than by the server noticing the closed connection, so that another
    // client can take the combinations as soon as this returns.
    for (const Shortcut &shortcut : std::as_const(m_shortcuts))
        ungrab(shortcut.xKeyCode, shortcut.xModifiers);
    delete m_notifier;
    XCloseDisplay(m_display);
}

bool X11GlobalKeyboard::isTrusted() const
{
    return m_display && m_hasXTest && m_hasXInput2;
}

qint32 X11GlobalKeyboard::registerShortcut(quint32 id, quint32 keyCode, quint32 modifierMask)
{
    unregisterShortcut(id);
    if (!m_display)
        return noDisplayStatus;
    const std::optional<quint8> xKeyCode = X11KeyCodes::xKeyCodeOf(m_display, keyCode);
    if (!xKeyCode)
        return unknownKeyStatus;
    const unsigned int xModifiers = X11KeyCodes::xModifiersOf(modifierMask);
    // One grab per combination: a second id for it is refused as another client's grab would be.
    const bool ownedAlready = std::any_of(m_shortcuts.cbegin(), m_shortcuts.cend(), [&](const Shortcut &shortcut) {
        return shortcut.xKeyCode == *xKeyCode && shortcut.xModifiers == xModifiers;
    });
    if (ownedAlready)
        return shortcutTakenStatus;
    const int error = grab(*xKeyCode, xModifiers);
    if (error == BadAccess)
        return shortcutTakenStatus;
    if (error != Success)
        return refusedStatus;
    m_shortcuts.insert(id, {*xKeyCode, xModifiers, false});
    return successStatus;
}

void X11GlobalKeyboard::unregisterShortcut(quint32 id)
{
    const auto found = m_shortcuts.constFind(id);
    if (found == m_shortcuts.cend())
        return;
    const Shortcut shortcut = *found;
    m_shortcuts.erase(found);
    ungrab(shortcut.xKeyCode, shortcut.xModifiers);
}

std::unique_ptr<KeyEventSubscription> X11GlobalKeyboard::listen(KeyEvent::Types types, Observer observer)
{
    if (!isTrusted())
        return nullptr;
    return addListener(Road::Raw, types, std::move(observer));
}

std::unique_ptr<KeyEventSubscription> X11GlobalKeyboard::intercept(KeyEvent::Types, Interceptor)
{
    return nullptr;
}

std::unique_ptr<KeyEventSubscription> X11GlobalKeyboard::monitorGlobally(KeyEvent::Types types, Observer observer)
{
    if (!m_display || !m_hasXInput2)
        return nullptr;
    return addListener(Road::Global, types, std::move(observer));
}

std::unique_ptr<KeyEventSubscription> X11GlobalKeyboard::monitorLocally(KeyEvent::Types types, Observer observer)
{
    if (!m_display)
        return nullptr;
    return addListener(Road::Local, types, std::move(observer));
}

quint32 X11GlobalKeyboard::liveModifierFlags() const
{
    if (!m_display)
        return 0;
    return X11KeyCodes::modifierFlagsOfHeldKeys(m_display, queryHeldKeys());
}

std::optional<KeyEvent> X11GlobalKeyboard::keyEventOf(const QKeyEvent &event) const
{
    const bool isPress = event.type() == QEvent::KeyPress;
    const quint32 xKeyCode = event.nativeScanCode();
    if (!m_display || (!isPress && event.type() != QEvent::KeyRelease) || xKeyCode == 0 || xKeyCode > 255)
        return std::nullopt;
    const quint16 keyCode = X11KeyCodes::keyCodeOfXKeyCode(m_display, xKeyCode);
    if (keyCode == X11KeyCodes::unknownKeyCode)
        return std::nullopt;
    KeyEvent result;
    result.keyCode = keyCode;
    result.timestamp = double(event.timestamp()) / 1000.0;
    if (const quint32 flag = X11KeyCodes::modifierFlagOfKey(keyCode)) {
        // The event's state is the one before the change; the key map without this key, plus the
        // key when it went down, is the one after it.
        std::bitset<256> held = queryHeldKeys();
        held.reset(xKeyCode);
        result.type = KeyEvent::Type::FlagsChanged;
        result.modifierFlags = X11KeyCodes::modifierFlagsOfHeldKeys(m_display, held) | (isPress ? flag : 0);
        return result;
    }
    result.type = isPress ? KeyEvent::Type::KeyDown : KeyEvent::Type::KeyUp;
    result.isAutoRepeat = isPress && event.isAutoRepeat();
    const unsigned int state = event.nativeModifiers();
    result.modifierFlags = X11KeyCodes::eventFlagsOfXState(state & ~ControlMask);
    if (state & ControlMask) {
        // The state does not tell the two Ctrl keys apart; Right Ctrl is the Fn key.
        const quint32 held = X11KeyCodes::modifierFlagsOfHeldKeys(m_display, queryHeldKeys()) & (controlFlag | fnFlag);
        result.modifierFlags |= held ? held : controlFlag;
    }
    return result;
}

bool X11GlobalKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    // A key event goes to the window first and then on to its widgets: the window's copy is the one.
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!isKey || !watched->isWindowType())
        return false;
    const auto *keyEvent = static_cast<const QKeyEvent *>(event);
    if (event->type() == QEvent::KeyRelease && keyEvent->isAutoRepeat())
        return false;
    if (const std::optional<KeyEvent> translated = keyEventOf(*keyEvent))
        deliver(Road::Local, *translated);
    return false;
}

std::unique_ptr<KeyEventSubscription> X11GlobalKeyboard::addListener(Road road, KeyEvent::Types types, Observer observer)
{
    const quint64 serial = m_nextSerial++;
    m_listeners.append({serial, road, types, std::move(observer)});
    if (road == Road::Local && !m_filterInstalled) {
        QCoreApplication::instance()->installEventFilter(this);
        m_filterInstalled = true;
    } else if (road != Road::Local && !m_rawEventsSelected) {
        selectRawEvents(true);
    }
    return std::make_unique<Subscription>(this, serial);
}

void X11GlobalKeyboard::removeListener(quint64 serial)
{
    m_listeners.removeIf([serial](const Listener &listener) { return listener.serial == serial; });
    if (m_filterInstalled && !hasListenerOn(Road::Local)) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_filterInstalled = false;
    }
    if (m_rawEventsSelected && !hasListenerOn(Road::Raw) && !hasListenerOn(Road::Global))
        selectRawEvents(false);
}

bool X11GlobalKeyboard::hasListenerOn(Road road) const
{
    return std::any_of(m_listeners.cbegin(), m_listeners.cend(),
                       [road](const Listener &listener) { return listener.road == road; });
}

void X11GlobalKeyboard::deliver(Road road, const KeyEvent &event)
{
    // An observer may add or remove listeners, or destroy the keyboard: walk a copy, skip those
    // removed meanwhile, and stop when the keyboard is gone.
    QPointer<X11GlobalKeyboard> guard(this);
    const QList<Listener> listeners = m_listeners;
    for (const Listener &listener : listeners) {
        if (!guard)
            return;
        const bool stillThere = std::any_of(m_listeners.cbegin(), m_listeners.cend(),
                                            [&](const Listener &l) { return l.serial == listener.serial; });
        if (stillThere && listener.road == road && listener.types.testFlag(event.type))
            listener.observer(event);
    }
}

int X11GlobalKeyboard::grab(quint8 xKeyCode, unsigned int xModifiers)
{
    const Window root = DefaultRootWindow(m_display);
    int error = Success;
    {
        ErrorTrap trap(m_display);
        for (const unsigned int locks : lockVariants())
            XGrabKey(m_display, xKeyCode, xModifiers | locks, root, False, GrabModeAsync, GrabModeAsync);
        error = trap.sync();
    }
    // Variants granted before the refusal are released; those another client holds stay its own.
    if (error != Success)
        ungrab(xKeyCode, xModifiers);
    scheduleDrain();
    return error;
}

void X11GlobalKeyboard::ungrab(quint8 xKeyCode, unsigned int xModifiers)
{
    const Window root = DefaultRootWindow(m_display);
    ErrorTrap trap(m_display);
    for (const unsigned int locks : lockVariants())
        XUngrabKey(m_display, xKeyCode, xModifiers | locks, root);
    trap.sync();
    scheduleDrain();
}

QList<unsigned int> X11GlobalKeyboard::lockVariants() const
{
    QList<unsigned int> variants{0, LockMask};
    const unsigned int numLock = XkbKeysymToModifiers(m_display, XK_Num_Lock);
    if (numLock != 0 && numLock != LockMask)
        variants << numLock << (numLock | LockMask);
    return variants;
}

void X11GlobalKeyboard::selectRawEvents(bool selected)
{
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    if (selected) {
        XISetMask(mask, XI_RawKeyPress);
        XISetMask(mask, XI_RawKeyRelease);
    }
    XIEventMask eventMask{XIAllMasterDevices, int(sizeof mask), mask};
    {
        ErrorTrap trap(m_display);
        XISelectEvents(m_display, DefaultRootWindow(m_display), &eventMask, 1);
        trap.sync();
    }
    m_rawEventsSelected = selected;
    // Keys already down when listening starts still count for the modifier flags and repeats.
    if (selected)
        m_heldKeys = queryHeldKeys();
    scheduleDrain();
}

std::bitset<256> X11GlobalKeyboard::queryHeldKeys() const
{
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    scheduleDrain();
    std::bitset<256> held;
    for (std::size_t xKeyCode = 0; xKeyCode < held.size(); ++xKeyCode)
        held.set(xKeyCode, (keys[xKeyCode / 8] >> (xKeyCode % 8)) & 1);
    return held;
}

void X11GlobalKeyboard::drain()
{
    m_drainScheduled = false;
    QPointer<X11GlobalKeyboard> guard(this);
    while (guard && XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        handle(event);
    }
}

void X11GlobalKeyboard::scheduleDrain() const
{
    // A round trip may have read events into Xlib's queue, where the socket notifier does not see
    // them.
    if (m_drainScheduled)
        return;
    m_drainScheduled = true;
    QMetaObject::invokeMethod(const_cast<X11GlobalKeyboard *>(this), &X11GlobalKeyboard::drain, Qt::QueuedConnection);
}

void X11GlobalKeyboard::handle(XEvent &event)
{
    if (event.type == xKeyPress || event.type == xKeyRelease) {
        handleShortcutKey(event.type == xKeyPress, quint8(event.xkey.keycode), event.xkey.state);
        return;
    }
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    XGenericEventCookie &cookie = event.xcookie;
    if (cookie.type != GenericEvent || cookie.extension != m_xInputOpcode || !XGetEventData(m_display, &cookie))
        return;
    if (cookie.evtype != XI_RawKeyPress && cookie.evtype != XI_RawKeyRelease) {
        XFreeEventData(m_display, &cookie);
        return;
    }
    // The cookie's data is Xlib's until it is freed, before any observer runs.
    const auto *raw = static_cast<const XIRawEvent *>(cookie.data);
    const bool isPress = cookie.evtype == XI_RawKeyPress;
    const quint8 xKeyCode = quint8(raw->detail);
    const int source = raw->sourceid;
    const unsigned long time = raw->time;
    XFreeEventData(m_display, &cookie);
    handleRawKey(isPress, xKeyCode, source, time);
}

void X11GlobalKeyboard::handleShortcutKey(bool isPress, quint8 xKeyCode, unsigned int state)
{
    const unsigned int modifiers = state & shortcutModifiers;
    for (auto it = m_shortcuts.begin(); it != m_shortcuts.end(); ++it) {
        Shortcut &shortcut = it.value();
        if (shortcut.xKeyCode != xKeyCode)
            continue;
        if (isPress && shortcut.xModifiers == modifiers) {
            // A press of a shortcut already down is the key's auto-repeat.
            if (shortcut.isPressed)
                return;
            shortcut.isPressed = true;
            Q_EMIT shortcutPressed(it.key());
            return;
        }
        // The release ends the grab whatever modifiers are left by then.
        if (!isPress && shortcut.isPressed) {
            shortcut.isPressed = false;
            Q_EMIT shortcutReleased(it.key());
            return;
        }
    }
}

void X11GlobalKeyboard::handleRawKey(bool isPress, quint8 xKeyCode, int sourceDevice, unsigned long time)
{
    const bool wasDown = m_heldKeys.test(xKeyCode);
    m_heldKeys.set(xKeyCode, isPress);
    KeyEvent event;
    event.keyCode = X11KeyCodes::keyCodeOfXKeyCode(m_display, xKeyCode);
    event.modifierFlags = X11KeyCodes::modifierFlagsOfHeldKeys(m_display, m_heldKeys);
    event.timestamp = double(time) / 1000.0;
    event.isSynthetic = sourceDevice == m_xTestDevice;
    if (X11KeyCodes::modifierFlagOfKey(event.keyCode) != 0) {
        // A modifier key held down changes no flags again.
        if (isPress && wasDown)
            return;
        event.type = KeyEvent::Type::FlagsChanged;
    } else {
        event.type = isPress ? KeyEvent::Type::KeyDown : KeyEvent::Type::KeyUp;
        event.isAutoRepeat = isPress && wasDown;
    }
    QPointer<X11GlobalKeyboard> guard(this);
    deliver(Road::Raw, event);
    if (guard && !windowOfOursHasFocus())
        deliver(Road::Global, event);
}

// Qt learns that the focus has left our windows only a moment after the server moved it (it waits
// for a focus-in that may follow); a key pressed in between reaches neither Qt's key events nor,
// by Qt's account, the global monitors. The server's own answer decides while Qt still holds a
// focus window. Windows that are not on this X server (another Qt platform) have Qt's word.
bool X11GlobalKeyboard::windowOfOursHasFocus() const
{
    if (!QGuiApplication::focusWindow())
        return false;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(m_display, &focus, &revertTo);
    scheduleDrain();
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [focus](const QWindow *window) { return window->handle() && window->winId() == WId(focus); });
}

#include "moc_X11GlobalKeyboard.cpp"
