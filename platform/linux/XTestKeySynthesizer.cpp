#include "platform/linux/XTestKeySynthesizer.h"

#include <QHash>
#include <QList>
#include <QTimer>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace {

constexpr std::chrono::seconds mapRestoreDelay{1};
// How long a spare keycode keeps its character after it was last typed before it may be remapped:
// the time the receiving client has to take the key event in. Each remap makes every client
// reload its keymap, so a client lags by a few milliseconds per remap, more when it is slow.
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
    case KeySynthesizer::Key::C:
        return XK_c;
    case KeySynthesizer::Key::V:
        return XK_v;
    }
    return NoSymbol;
}

// Xlib's error handler is process-wide and its default ends the program. While a trap lives, the
// server's errors are only noted; the owner syncs before it asks, so that they have arrived.
bool trappedError = false;

int noteError(Display *, XErrorEvent *)
{
    trappedError = true;
    return 0;
}

class ErrorTrap
{
public:
    ErrorTrap()
        : m_previous(XSetErrorHandler(noteError))
    {
        trappedError = false;
    }
    ~ErrorTrap() { XSetErrorHandler(m_previous); }
    ErrorTrap(const ErrorTrap &) = delete;
    ErrorTrap &operator=(const ErrorTrap &) = delete;

    bool failed(Display *display) const
    {
        XSync(display, False);
        return trappedError;
    }

private:
    XErrorHandler m_previous;
};

} // namespace

struct XTestKeySynthesizer::Connection
{
    Display *display = nullptr;
    bool hasXTest = false;
    // The keycodes the keyboard map leaves empty, least recently used first.
    QList<KeyCode> spare;
    QHash<KeySym, KeyCode> keycodeOfKeysym;
    QHash<KeyCode, KeySym> keysymOfKeycode;
    QHash<KeyCode, std::chrono::steady_clock::time_point> lastTyped;
    QTimer restoreTimer;

    Connection()
        : display(XOpenDisplay(nullptr))
    {
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        hasXTest = display && XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
        if (hasXTest)
            findSpareKeycodes();
        restoreTimer.setSingleShot(true);
        restoreTimer.setInterval(mapRestoreDelay);
        QObject::connect(&restoreTimer, &QTimer::timeout, [this] { restoreMap(); });
    }

    ~Connection()
    {
        if (!display)
            return;
        restoreMap();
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
    std::optional<KeyCode> keycodeFor(KeySym keysym)
    {
        if (spare.isEmpty())
            return std::nullopt;
        KeyCode code = keycodeOfKeysym.value(keysym, 0);
        if (code == 0) {
            code = spare.first();
            waitUntilReusable(code);
            keycodeOfKeysym.remove(keysymOfKeycode.value(code, NoSymbol));
            // Both levels, so that a held Shift types the same character.
            KeySym levels[2] = {keysym, keysym};
            XChangeKeyboardMapping(display, code, 2, levels, 1);
            keycodeOfKeysym.insert(keysym, code);
            keysymOfKeycode.insert(code, keysym);
        }
        spare.removeOne(code);
        spare.append(code);
        lastTyped.insert(code, std::chrono::steady_clock::now());
        return code;
    }

    // Blocks until the keycode's last character is old enough to be replaced. Only a text with
    // more distinct characters than there are spare keycodes comes here.
    void waitUntilReusable(KeyCode code)
    {
        const auto typed = lastTyped.constFind(code);
        if (typed == lastTyped.constEnd())
            return;
        const auto age = std::chrono::steady_clock::now() - *typed;
        if (age < minimumKeycodeAge) {
            XSync(display, False);
            std::this_thread::sleep_for(minimumKeycodeAge - age);
        }
    }

    void restoreMap()
    {
        restoreTimer.stop();
        if (keysymOfKeycode.isEmpty())
            return;
        const ErrorTrap trap;
        for (auto entry = keysymOfKeycode.cbegin(); entry != keysymOfKeycode.cend(); ++entry) {
            KeySym none = NoSymbol;
            XChangeKeyboardMapping(display, entry.key(), 1, &none, 1);
        }
        keysymOfKeycode.clear();
        keycodeOfKeysym.clear();
        trap.failed(display);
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
            if (groups == 0 || keysymOfKeycode.contains(KeyCode(code)))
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

XTestKeySynthesizer::XTestKeySynthesizer()
    : m_connection(std::make_unique<Connection>())
{
}

XTestKeySynthesizer::~XTestKeySynthesizer() = default;

bool XTestKeySynthesizer::isAvailable()
{
    return m_connection->hasXTest;
}

bool XTestKeySynthesizer::postKey(Key key, bool down)
{
    if (!m_connection->hasXTest)
        return false;
    Display *display = m_connection->display;
    const KeyCode code = XKeysymToKeycode(display, keysymOfKey(key));
    if (code == 0)
        return false;
    const ErrorTrap trap;
    const bool posted = XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    return !trap.failed(display) && posted;
}

bool XTestKeySynthesizer::typeText(QStringView text)
{
    if (!m_connection->hasXTest)
        return false;
    const ErrorTrap trap;
    const QHash<KeySym, KeyCode> unshifted = m_connection->unshiftedKeycodes();
    bool typed = true;
    for (const char32_t codePoint : text.toUcs4()) {
        const KeySym keysym = keysymOfCharacter(codePoint);
        const auto direct = unshifted.constFind(keysym);
        const std::optional<KeyCode> code = direct != unshifted.constEnd() ? std::optional<KeyCode>(*direct)
                                                                           : m_connection->keycodeFor(keysym);
        if (!code || !m_connection->tap(*code)) {
            typed = false;
            break;
        }
    }
    m_connection->restoreTimer.start();
    return !trap.failed(m_connection->display) && typed;
}
