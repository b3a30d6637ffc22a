#pragma once

#include <QFlags>
#include <QtGlobal>

// One key event of the desktop session as the hotkey layer sees it. Key codes and modifier bits
// are those of HotkeyDescriptor (ANSI virtual key codes; event modifier flags Shift 1 << 17,
// Control 1 << 18, Option 1 << 19, Command 1 << 20, Fn 1 << 23). Right Ctrl plays the Fn key:
// it arrives as key code 63 with the Fn flag, never as Control.
struct KeyEvent
{
    enum class Type {
        KeyDown = 0x1,
        KeyUp = 0x2,
        // A modifier key went down or up; `modifierFlags` tells the state after the change.
        FlagsChanged = 0x4,
    };
    Q_DECLARE_FLAGS(Types, Type)

    Type type = Type::KeyDown;
    quint16 keyCode = 0;
    quint32 modifierFlags = 0;
    // Seconds since the system started.
    double timestamp = 0;
    // A key-down repeated by the keyboard's auto-repeat while the key is held.
    bool isAutoRepeat = false;
    // Posted by a program (a synthetic event), not typed on a keyboard.
    bool isSynthetic = false;

    friend bool operator==(const KeyEvent &, const KeyEvent &) = default;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(KeyEvent::Types)
