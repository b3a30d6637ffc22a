#pragma once

#include "platform/GlobalKeyboard.h"

#include <QHash>
#include <QList>

#include <bitset>

struct _XDisplay;
union _XEvent;
class QSocketNotifier;

// The session's keyboard on the X server named by DISPLAY, through a connection of its own (never
// Qt's), read on the main thread whenever its socket has data.
//
// Shortcuts are passive key grabs on the root window, with the Caps Lock and Num Lock variants, so
// that a locked Caps Lock or Num Lock does not hide them; a grab the server refuses because
// another client holds the combination answers shortcutTakenStatus. Detectable auto-repeat is on,
// so a held shortcut reports one press and one release.
//
// Listeners get the XInput2 raw key events of every keyboard (listen only: a combination another
// client grabbed cannot be taken over, so intercept() gives nothing). Modifier keys arrive as
// FlagsChanged with the flags after the change; events of the XTEST device are synthetic;
// timestamps are the server's milliseconds in seconds. Right Ctrl plays the Fn key.
//
// Trusted when the server offers XTest and XInput2. Without a display every call reports failure
// or absence.
class X11GlobalKeyboard final : public GlobalKeyboard
{
    Q_OBJECT

public:
    // No X server could be reached.
    static constexpr qint32 noDisplayStatus = -1;
    // The current keymap has no key for the key code.
    static constexpr qint32 unknownKeyStatus = -2;
    // The server refused the grab for another reason than another client holding it.
    static constexpr qint32 refusedStatus = -3;

    explicit X11GlobalKeyboard(QObject *parent = nullptr);
    ~X11GlobalKeyboard() override;

    bool isTrusted() const override;
    qint32 registerShortcut(quint32 id, quint32 keyCode, quint32 modifierMask) override;
    void unregisterShortcut(quint32 id) override;
    std::unique_ptr<KeyEventSubscription> listen(KeyEvent::Types types, Observer observer) override;
    std::unique_ptr<KeyEventSubscription> intercept(KeyEvent::Types types, Interceptor interceptor) override;
    // The raw events while none of the program's own windows has the focus.
    std::unique_ptr<KeyEventSubscription> monitorGlobally(KeyEvent::Types types, Observer observer) override;
    // The program's own key events as Qt delivers them to its windows.
    std::unique_ptr<KeyEventSubscription> monitorLocally(KeyEvent::Types types, Observer observer) override;
    quint32 liveModifierFlags() const override;
    // From the event's X key code (its native scan code) and X modifier state (its native
    // modifiers); a modifier key gives FlagsChanged with the flags after the change.
    std::optional<KeyEvent> keyEventOf(const QKeyEvent &event) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Road {
        Raw,
        Global,
        Local
    };
    struct Listener
    {
        quint64 serial = 0;
        Road road = Road::Raw;
        KeyEvent::Types types;
        Observer observer;
    };
    struct Shortcut
    {
        quint8 xKeyCode = 0;
        unsigned int xModifiers = 0;
        bool isPressed = false;
    };
    class Subscription;

    std::unique_ptr<KeyEventSubscription> addListener(Road road, KeyEvent::Types types, Observer observer);
    void removeListener(quint64 serial);
    bool hasListenerOn(Road road) const;
    void deliver(Road road, const KeyEvent &event);

    int grab(quint8 xKeyCode, unsigned int xModifiers);
    void ungrab(quint8 xKeyCode, unsigned int xModifiers);
    QList<unsigned int> lockVariants() const;
    void selectRawEvents(bool selected);
    std::bitset<256> queryHeldKeys() const;
    // Whether the keyboard focus is in a window of this program.
    bool windowOfOursHasFocus() const;

    void drain();
    void scheduleDrain() const;
    void handle(_XEvent &event);
    void handleShortcutKey(bool isPress, quint8 xKeyCode, unsigned int state);
    void handleRawKey(bool isPress, quint8 xKeyCode, int sourceDevice, unsigned long time);

    _XDisplay *m_display = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    bool m_hasXTest = false;
    bool m_hasXInput2 = false;
    int m_xInputOpcode = 0;
    int m_xTestDevice = -1;
    mutable bool m_drainScheduled = false;

    QHash<quint32, Shortcut> m_shortcuts;
    QList<Listener> m_listeners;
    quint64 m_nextSerial = 1;
    bool m_rawEventsSelected = false;
    bool m_filterInstalled = false;
    // The X keys down as the raw events tell, for auto-repeat and the modifier flags.
    std::bitset<256> m_heldKeys;
};
