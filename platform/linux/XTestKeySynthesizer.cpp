#include "platform/linux/XTestKeySynthesizer.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <poll.h>
#include <thread>
#include <utility>

namespace {

constexpr std::chrono::seconds mapRestoreDelay{1};
// How long a spare keycode keeps its character after it was last typed before it may be remapped,
// when the receiving client cannot say that it has handled the key: a guess at the time it takes
// to do so. Each remap makes every client reload its keymap, so a client lags by a few
// milliseconds per remap, more when it is slow.
constexpr std::chrono::milliseconds minimumKeycodeAge{150};
// The first Unicode keysym: beyond Latin-1 a character's keysym is this plus its code point.
constexpr KeySym unicodeKeysymBase = 0x1000000;

KeySym keysymOfCharacter(char32_t codePoint)
{
    if (codePoint == U'\n' || codePoint == U'\r')
        return XK_Return;
    if (codePoint == U'\t')
        return XK_Tab;
    // Printable Latin-1 keysyms equal their code points.
    if ((codePoint >= 0x20 && codePoint <= 0x7e) || (codePoint >= 0xa0 && codePoint <= 0xff))
        return codePoint;
    return unicodeKeysymBase + codePoint;
}

KeySym keysymOfKey(KeySynthesizer::Key key)
{
    switch (key) {
    case KeySynthesizer::Key::Control:
        return XK_Control_L;
    case KeySynthesizer::Key::Shift:
        return XK_Shift_L;
    case KeySynthesizer::Key::V:
        return XK_v;
    case KeySynthesizer::Key::Insert:
        return XK_Insert;
    }
    return NoSymbol;
}

// Xlib's error handler is process-wide and its default ends the program. While a trap lives, the
// server's errors are only noted; the owner syncs before it asks, so that they have arrived. Traps
// nest: an inner one first lets the errors of earlier requests reach the outer one, and keeps its
// own.
bool trappedError = false;

int noteError(Display *, XErrorEvent *)
{
    trappedError = true;
    return 0;
}

class ErrorTrap
{
public:
    explicit ErrorTrap(Display *display)
        : m_display(display)
        , m_previous(XSetErrorHandler(noteError))
    {
        XSync(display, False);
        m_outerError = std::exchange(trappedError, false);
    }
    ~ErrorTrap()
    {
        XSync(m_display, False);
        trappedError = m_outerError;
        XSetErrorHandler(m_previous);
    }
    ErrorTrap(const ErrorTrap &) = delete;
    ErrorTrap &operator=(const ErrorTrap &) = delete;

    bool failed() const
    {
        XSync(m_display, False);
        return trappedError;
    }

private:
    Display *m_display;
    XErrorHandler m_previous;
    bool m_outerError = false;
};

// The keycodes of the modifier keys that are down: the keys the modifier map lists for Shift,
// Control and Mod1 to Mod5, less Num Lock's; Caps Lock's Lock is a state, not a held key.
QList<KeyCode> heldModifierKeycodes(Display *display)
{
    QList<KeyCode> held;
    char down[32] = {};
    XQueryKeymap(display, down);
    XModifierKeymap *map = XGetModifierMapping(display);
    if (!map)
        return held;
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    for (int modifier = 0; modifier < 8; ++modifier) {
        if (modifier == LockMapIndex)
            continue;
        for (int slot = 0; slot < map->max_keypermod; ++slot) {
            const KeyCode code = map->modifiermap[modifier * map->max_keypermod + slot];
            if (code != 0 && code != numLock && (down[code / 8] & (1 << (code % 8))) != 0 && !held.contains(code))
                held.append(code);
        }
    }
    XFreeModifiermap(map);
    return held;
}

} // namespace

// The barrier: X delivers a client its events in order and the client handles them in order, so
// when the client answers a _NET_WM_PING sent after some key events, it has handled those keys
// and read the keymap for them. Before a keycode gets another character, and before the map is
// put back, the client that received the keycode's last key is pinged and its answer awaited.
struct XTestKeySynthesizer::Connection
{
    // What a spare keycode types now and the last time it was typed.
    struct SpareUse
    {
        KeySym keysym = NoSymbol;
        // The top-level window of the client that received it; None when no client there answers pings.
        Window receiver = None;
        quint64 tap = 0;
        std::chrono::steady_clock::time_point typed;
    };
    struct Ping
    {
        quint32 token = 0;
        quint64 tap = 0;
    };
    // A client that answers pings, by its top-level window.
    struct Receiver
    {
        // Every spare key up to this one has been handled.
        quint64 handledTap = 0;
        QList<Ping> unanswered;
        // A window of this program: its pings are answered only once typing has returned.
        bool ours = false;
        // Did not answer in time; it is not waited for until it answers.
        bool silent = false;
    };

    Display *display = nullptr;
    bool hasXTest = false;
    Atom protocolsAtom = None;
    Atom pingAtom = None;
    // The keycodes the keyboard map leaves empty, least recently used first.
    QList<KeyCode> spare;
    QHash<KeySym, KeyCode> keycodeOfKeysym;
    QHash<KeyCode, SpareUse> remapped;
    QHash<Window, Receiver> receivers;
    quint64 taps = 0;
    quint32 lastToken = 0;
    QTimer restoreTimer;
    QTimer restoreLimit;
    bool restoreAwaited = false;
    std::unique_ptr<QSocketNotifier> answers;
    std::chrono::milliseconds pingAnswerLimit;

    explicit Connection(std::chrono::milliseconds answerLimit)
        : display(XOpenDisplay(nullptr))
        , pingAnswerLimit(answerLimit)
    {
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        hasXTest = display && XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
        if (!hasXTest)
            return;
        findSpareKeycodes();
        protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
        pingAtom = XInternAtom(display, "_NET_WM_PING", False);
        // Clients answer pings on the root window, to those that watch it (Qt) or its children (GTK).
        XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask | SubstructureNotifyMask);
        answers = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
        QObject::connect(answers.get(), &QSocketNotifier::activated, [this] { readEventsAndRestore(); });
        restoreTimer.setSingleShot(true);
        restoreTimer.setInterval(mapRestoreDelay);
        QObject::connect(&restoreTimer, &QTimer::timeout, [this] { restoreWhenHandled(); });
        restoreLimit.setSingleShot(true);
        restoreLimit.setInterval(pingAnswerLimit);
        QObject::connect(&restoreLimit, &QTimer::timeout, [this] { restoreRegardless(); });
    }

    ~Connection()
    {
        if (!display)
            return;
        if (hasXTest) {
            // Only the other programs can answer while this one waits.
            for (const auto &[window, tap] : unhandledReceivers()) {
                if (!receivers.value(window).ours)
                    awaitHandled(window, tap);
            }
            restoreMap();
        }
        answers.reset();
        XCloseDisplay(display);
    }

    void findSpareKeycodes()
    {
        int minimum = 0;
        int maximum = 0;
        XDisplayKeycodes(display, &minimum, &maximum);
        int perKeycode = 0;
        KeySym *map = XGetKeyboardMapping(display, KeyCode(minimum), maximum - minimum + 1, &perKeycode);
        if (!map)
            return;
        for (int code = minimum; code <= maximum; ++code) {
            const KeySym *syms = map + qsizetype(code - minimum) * perKeycode;
            if (std::all_of(syms, syms + perKeycode, [](KeySym sym) { return sym == NoSymbol; }))
                spare.append(KeyCode(code));
        }
        XFree(map);
    }

    // The spare keycode that types the keysym, remapping the least recently used one if needed.
    std::optional<KeyCode> keycodeFor(KeySym keysym, Window receiver)
    {
        if (spare.isEmpty())
            return std::nullopt;
        KeyCode code = keycodeOfKeysym.value(keysym, 0);
        if (code == 0) {
            code = spare.first();
            waitUntilReusable(code);
            keycodeOfKeysym.remove(remapped.value(code).keysym);
            // Both levels, so that a held Shift types the same character.
            KeySym levels[2] = {keysym, keysym};
            XChangeKeyboardMapping(display, code, 2, levels, 1);
            keycodeOfKeysym.insert(keysym, code);
        }
        spare.removeOne(code);
        spare.append(code);
        remapped.insert(code, {keysym, receiver, ++taps, std::chrono::steady_clock::now()});
        return code;
    }

    // Blocks until the client has handled the keycode's last key, or, when it cannot tell, until
    // that key is old enough. Only a text with more distinct characters than there are spare
    // keycodes comes here.
    void waitUntilReusable(KeyCode code)
    {
        const auto use = remapped.constFind(code);
        if (use == remapped.constEnd() || awaitHandled(use->receiver, use->tap))
            return;
        const auto age = std::chrono::steady_clock::now() - use->typed;
        if (age < minimumKeycodeAge) {
            XSync(display, False);
            std::this_thread::sleep_for(minimumKeycodeAge - age);
        }
    }

    // The top-level window of the client that receives the keys typed now, when it answers
    // pings; None otherwise. Keys go to the focus window, or, when the focus is the root window
    // or follows the pointer, to the window under the pointer. A window manager focuses the
    // client's own window inside its frame, without one a client focuses its top-level window;
    // either may have focused a child.
    Window receiverOfKeys()
    {
        const ErrorTrap trap(display);
        Window focus = None;
        int revertTo = 0;
        XGetInputFocus(display, &focus, &revertTo);
        if (focus == None)
            return None;
        if (focus == PointerRoot || focus == DefaultRootWindow(display))
            focus = windowUnderPointer();
        const Window receiver = pingTakerAround(focus);
        if (trap.failed() || receiver == None)
            return None;
        receivers[receiver].ours = isOurs(receiver);
        return receiver;
    }

    Window windowUnderPointer()
    {
        const Window root = DefaultRootWindow(display);
        Window window = root;
        for (;;) {
            Window pointerRoot = None;
            Window child = None;
            int x = 0;
            int y = 0;
            int rootX = 0;
            int rootY = 0;
            unsigned int mask = 0;
            if (!XQueryPointer(display, window, &pointerRoot, &child, &rootX, &rootY, &x, &y, &mask) || child == None)
                return window == root ? None : window;
            window = child;
        }
    }

    // The window or its nearest ancestor whose client takes part in _NET_WM_PING; None if none.
    Window pingTakerAround(Window window)
    {
        const Window root = DefaultRootWindow(display);
        while (window != None && window != root) {
            if (takesPing(window))
                return window;
            Window treeRoot = None;
            Window parent = None;
            Window *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, window, &treeRoot, &parent, &children, &count))
                return None;
            if (children)
                XFree(children);
            window = parent;
        }
        return None;
    }

    bool takesPing(Window window)
    {
        Atom *protocols = nullptr;
        int count = 0;
        if (!XGetWMProtocols(display, window, &protocols, &count))
            return false;
        const bool found = std::find(protocols, protocols + count, pingAtom) != protocols + count;
        XFree(protocols);
        return found;
    }

    // Whether the window is one of this program's own: the server gives every window of a
    // connection the same resource-id base.
    static bool isOurs(Window window)
    {
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection())
            return false;
        const xcb_setup_t *setup = xcb_get_setup(x11->connection());
        return (window & ~Window(setup->resource_id_mask)) == setup->resource_id_base;
    }

    // Blocks until the client behind `receiver` has handled the spare key `tap`: true then, false
    // when it cannot tell (none, this program, silent) or does not answer in time.
    bool awaitHandled(Window receiver, quint64 tap)
    {
        const auto found = receivers.constFind(receiver);
        if (found == receivers.constEnd() || found->ours || found->silent)
            return false;
        if (!ping(receiver, tap))
            return true;
        const QDeadlineTimer deadline(pingAnswerLimit);
        while (receivers.value(receiver).handledTap < tap) {
            if (!waitForEvents(deadline)) {
                receivers[receiver].silent = true;
                return false;
            }
            readEvents();
        }
        return true;
    }

    // Makes sure a ping asks the client whether it has handled the spare key `tap`. False when
    // its window has gone: the keys sent to it will not be handled any more.
    bool ping(Window receiver, quint64 tap)
    {
        Receiver &client = receivers[receiver];
        if (std::any_of(client.unanswered.cbegin(), client.unanswered.cend(),
                        [tap](const Ping &sent) { return sent.tap >= tap; }))
            return true;
        // Tokens stand where the ping's time stamp goes, which clients send back unchanged.
        lastToken = lastToken % 0x7fffffff + 1;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = receiver;
        event.xclient.message_type = protocolsAtom;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(pingAtom);
        event.xclient.data.l[1] = long(lastToken);
        event.xclient.data.l[2] = long(receiver);
        const ErrorTrap trap(display);
        XSendEvent(display, receiver, False, NoEventMask, &event);
        if (trap.failed()) {
            client.handledTap = taps;
            return false;
        }
        client.unanswered.append({lastToken, taps});
        return true;
    }

    // Waits until the connection has events or the deadline passes (false).
    bool waitForEvents(const QDeadlineTimer &deadline)
    {
        if (XPending(display) > 0)
            return true;
        for (;;) {
            const qint64 remaining = deadline.remainingTime();
            if (remaining == 0)
                return false;
            pollfd socket{ConnectionNumber(display), POLLIN, 0};
            if (::poll(&socket, 1, int(remaining)) > 0)
                return true;
        }
    }

    // Takes the events that arrived: the clients' answers; nothing else is needed.
    void readEvents()
    {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify)
                XRefreshKeyboardMapping(&event.xmapping);
            else if (event.type == ClientMessage && event.xclient.message_type == protocolsAtom
                     && Atom(event.xclient.data.l[0]) == pingAtom)
                answered(Window(event.xclient.data.l[2]), quint32(event.xclient.data.l[1]));
        }
    }

    void answered(Window receiver, quint32 token)
    {
        const auto client = receivers.find(receiver);
        if (client == receivers.end())
            return;
        QList<Ping> &unanswered = client->unanswered;
        const auto ping = std::find_if(unanswered.cbegin(), unanswered.cend(),
                                       [token](const Ping &sent) { return sent.token == token; });
        if (ping == unanswered.cend())
            return;
        client->handledTap = std::max(client->handledTap, ping->tap);
        client->silent = false;
        // Answers come in order: the earlier pings are answered too.
        unanswered.erase(unanswered.cbegin(), ping + 1);
    }

    // The receivers that may not have handled every spare key they got, with the last of them.
    QList<std::pair<Window, quint64>> unhandledReceivers() const
    {
        QHash<Window, quint64> lastTap;
        for (const SpareUse &use : remapped) {
            const Receiver client = receivers.value(use.receiver);
            if (use.receiver != None && !client.silent && client.handledTap < use.tap)
                lastTap[use.receiver] = std::max(lastTap.value(use.receiver), use.tap);
        }
        QList<std::pair<Window, quint64>> unhandled;
        for (auto entry = lastTap.cbegin(); entry != lastTap.cend(); ++entry)
            unhandled.append({entry.key(), entry.value()});
        return unhandled;
    }

    // Typing has been quiet for a while: the map goes back once the receivers have handled their
    // keys. Without blocking, so that this program's own windows can answer too.
    void restoreWhenHandled()
    {
        restoreAwaited = true;
        for (const auto &[window, tap] : unhandledReceivers())
            ping(window, tap);
        readEvents();
        restoreIfHandled();
        if (restoreAwaited)
            restoreLimit.start();
    }

    void readEventsAndRestore()
    {
        readEvents();
        restoreIfHandled();
    }

    void restoreIfHandled()
    {
        if (restoreAwaited && unhandledReceivers().isEmpty())
            restoreMap();
    }

    void restoreRegardless()
    {
        for (const auto &[window, tap] : unhandledReceivers())
            receivers[window].silent = true;
        restoreMap();
    }

    // Typing again: the map stays until this text has been handled too.
    void holdRestore()
    {
        restoreAwaited = false;
        restoreLimit.stop();
    }

    void restoreMap()
    {
        holdRestore();
        restoreTimer.stop();
        if (remapped.isEmpty())
            return;
        const ErrorTrap trap(display);
        for (auto entry = remapped.cbegin(); entry != remapped.cend(); ++entry) {
            KeySym none = NoSymbol;
            XChangeKeyboardMapping(display, entry.key(), 1, &none, 1);
        }
        remapped.clear();
        keycodeOfKeysym.clear();
        // A silent client is remembered, so that it does not hold the next text up again.
        receivers.removeIf([](const auto &entry) { return !entry.value().silent; });
        trap.failed();
    }

    // The keycodes that type a keysym unshifted in the keyboard's current group, when no modifier
    // that could change what they type (Shift, Caps Lock, Control, Alt, ...) is held or locked;
    // empty otherwise. Typing these needs no remap, which every client would have to reload.
    QHash<KeySym, KeyCode> unshiftedKeycodes()
    {
        QHash<KeySym, KeyCode> keycodes;
        XkbStateRec state{};
        if (XkbGetState(display, XkbUseCoreKbd, &state) != Success || (state.mods & ~Mod2Mask) != 0)
            return keycodes;
        XkbDescPtr keyboard = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd);
        if (!keyboard)
            return keycodes;
        for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
            const int groups = XkbKeyNumGroups(keyboard, code);
            if (groups == 0 || remapped.contains(KeyCode(code)))
                continue;
            const int group = state.group < groups ? state.group : 0;
            const KeySym keysym = XkbKeySymEntry(keyboard, code, 0, group);
            if (keysym != NoSymbol && !keycodes.contains(keysym))
                keycodes.insert(keysym, KeyCode(code));
        }
        XkbFreeKeyboard(keyboard, 0, True);
        return keycodes;
    }

    bool tap(KeyCode code)
    {
        return XTestFakeKeyEvent(display, code, True, CurrentTime) && XTestFakeKeyEvent(display, code, False, CurrentTime);
    }
};

XTestKeySynthesizer::XTestKeySynthesizer(std::chrono::milliseconds pingAnswerLimit)
    : m_connection(std::make_unique<Connection>(pingAnswerLimit))
{
}

XTestKeySynthesizer::~XTestKeySynthesizer() = default;

bool XTestKeySynthesizer::isAvailable()
{
    return m_connection->hasXTest;
}

bool XTestKeySynthesizer::postKeys(const QList<Event> &events)
{
    if (!m_connection->hasXTest)
        return false;
    Display *display = m_connection->display;
    QList<KeyCode> codes;
    for (const Event &event : events) {
        const KeyCode code = XKeysymToKeycode(display, keysymOfKey(event.key));
        if (code == 0)
            return false;
        codes.append(code);
    }
    // Handed over whole and not waited for: the server handles each event its delay after the one
    // before, whatever this program does meanwhile (and no later request of this connection until
    // the last). The program's windows, on a connection of their own, go on answering, the target's
    // request for the clipboard among them. An error could only come of a key code, checked above.
    bool posted = true;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const auto delay = static_cast<unsigned long>(events[i].after.count());
        posted = XTestFakeKeyEvent(display, codes[i], events[i].down ? True : False, delay) && posted;
    }
    XFlush(display);
    return posted;
}

bool XTestKeySynthesizer::isModifierHeld()
{
    return m_connection->hasXTest && !heldModifierKeycodes(m_connection->display).isEmpty();
}

bool XTestKeySynthesizer::releaseHeldModifiers()
{
    if (!m_connection->hasXTest)
        return false;
    bool posted = true;
    bool failed = false;
    {
        const ErrorTrap trap(m_connection->display);
        for (const KeyCode code : heldModifierKeycodes(m_connection->display))
            posted = XTestFakeKeyEvent(m_connection->display, code, False, CurrentTime) && posted;
        failed = trap.failed();
    }
    m_connection->readEventsAndRestore();
    return !failed && posted;
}

bool XTestKeySynthesizer::typeText(QStringView text)
{
    if (!m_connection->hasXTest)
        return false;
    m_connection->holdRestore();
    bool typed = true;
    bool failed = false;
    {
        const ErrorTrap trap(m_connection->display);
        const QHash<KeySym, KeyCode> unshifted = m_connection->unshiftedKeycodes();
        std::optional<Window> receiver;
        for (const char32_t codePoint : text.toUcs4()) {
            const KeySym keysym = keysymOfCharacter(codePoint);
            std::optional<KeyCode> code = unshifted.value(keysym, 0);
            if (code == KeyCode(0)) {
                if (!receiver)
                    receiver = m_connection->receiverOfKeys();
                code = m_connection->keycodeFor(keysym, *receiver);
            }
            if (!code || !m_connection->tap(*code)) {
                typed = false;
                break;
            }
        }
        failed = trap.failed();
    }
    m_connection->restoreTimer.start();
    m_connection->readEvents();
    return !failed && typed;
}
