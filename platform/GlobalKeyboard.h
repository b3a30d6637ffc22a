#pragma once

#include "platform/KeyEvent.h"

#include <QObject>

class QKeyEvent;

#include <functional>
#include <memory>
#include <optional>

// A listener added to the session's key events; it stays until this object is destroyed.
class KeyEventSubscription
{
public:
    virtual ~KeyEventSubscription() = default;
};

// The session's keyboard as the hotkey layer needs it: shortcuts registered globally by key and
// modifiers, listeners on every key event of the session, and the live state of the modifier
// keys. Key codes and modifier masks are those of the stored shortcuts (HotkeyDescriptor) and of
// KeyEvent; the backend translates them. Every call and every notification happens on the main thread; handlers are called from
// the event loop, never from inside a call that adds or removes a listener.
class GlobalKeyboard : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 successStatus = 0;
    // Another program holds the combination.
    static constexpr qint32 shortcutTakenStatus = -9878;

    using Observer = std::function<void(const KeyEvent &)>;
    // Returns true to consume the event, so that no application receives it.
    using Interceptor = std::function<bool(const KeyEvent &)>;

    using QObject::QObject;

    // Whether the process may watch and post the keys of other applications.
    virtual bool isTrusted() const = 0;

    // Registers the key with the modifiers (Command 0x100, Shift 0x200, Option 0x800, Control
    // 0x1000) under `id`: successStatus, shortcutTakenStatus, or another non-zero
    // status when it cannot be registered. A held shortcut is reported once per press (auto-repeat
    // reports nothing). Registering an id again replaces its shortcut.
    virtual qint32 registerShortcut(quint32 id, quint32 keyCode, quint32 modifierMask) = 0;
    virtual void unregisterShortcut(quint32 id) = 0;

    // Listen-only: every event of the given types in the session, whichever application has the
    // focus. Absent when not trusted or the session cannot deliver them.
    virtual std::unique_ptr<KeyEventSubscription> listen(KeyEvent::Types types, Observer observer) = 0;
    // Like listen, but the interceptor may consume each event. Absent when the backend cannot
    // take events away from other applications.
    virtual std::unique_ptr<KeyEventSubscription> intercept(KeyEvent::Types types, Interceptor interceptor) = 0;
    // The events while another application has the focus; without trust none arrive.
    virtual std::unique_ptr<KeyEventSubscription> monitorGlobally(KeyEvent::Types types, Observer observer) = 0;
    // The events while one of the program's own windows has the focus.
    virtual std::unique_ptr<KeyEventSubscription> monitorLocally(KeyEvent::Types types, Observer observer) = 0;

    // The modifier keys held right now, as event flags (Fn for Right Ctrl).
    virtual quint32 liveModifierFlags() const = 0;

    // A key event that Qt delivered to one of the program's own widgets, as the session's key
    // event; absent for a key the backend cannot name.
    virtual std::optional<KeyEvent> keyEventOf(const QKeyEvent &event) const = 0;

Q_SIGNALS:
    void shortcutPressed(quint32 id);
    void shortcutReleased(quint32 id);
};
