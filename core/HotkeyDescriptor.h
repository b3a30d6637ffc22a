#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// A keyboard shortcut as a key code and a modifier mask (Command 0x100, Shift 0x200, Option 0x800,
// Control 0x1000). Key codes are the virtual key codes of the ANSI layout that the stored settings
// use (A 0, Space 49, left Control 59 ...); the platform layer translates them. Three value pairs,
// equal in both fields, stand for shortcuts that are no key combination: the Fn key alone, Fn +
// Space, and no shortcut at all. On this platform the Fn role is played by Right Ctrl, and the
// display functions name it so.
struct HotkeyDescriptor
{
    quint32 keyCode = 0;
    quint32 modifierFlags = 0;

    static constexpr quint32 fnKeyValue = 0xFFFFFFFF;
    static constexpr quint32 fnSpaceValue = 0xFFFFFFFE;
    static constexpr quint32 disabledValue = 0xFFFFFFFD;

    static constexpr quint32 commandFlag = 0x100;
    static constexpr quint32 shiftFlag = 0x200;
    static constexpr quint32 optionFlag = 0x800;
    static constexpr quint32 controlFlag = 0x1000;
    static constexpr quint32 modifierMask = commandFlag | shiftFlag | optionFlag | controlFlag;

    // The modifier bits of key events: Shift 1 << 17, Control 1 << 18, Option 1 << 19, Command
    // 1 << 20, Fn 1 << 23.
    static constexpr quint32 eventShiftFlag = 0x20000;
    static constexpr quint32 eventControlFlag = 0x40000;
    static constexpr quint32 eventOptionFlag = 0x80000;
    static constexpr quint32 eventCommandFlag = 0x100000;
    static constexpr quint32 eventFnFlag = 0x800000;
    static constexpr quint32 eventModifierMask = eventShiftFlag | eventControlFlag | eventOptionFlag | eventCommandFlag;

    static constexpr HotkeyDescriptor fnKey() { return {fnKeyValue, fnKeyValue}; }
    static constexpr HotkeyDescriptor fnSpace() { return {fnSpaceValue, fnSpaceValue}; }
    static constexpr HotkeyDescriptor disabled() { return {disabledValue, disabledValue}; }

    bool isDisabled() const { return *this == disabled(); }
    bool isReserved() const { return *this == fnKey() || *this == fnSpace() || isDisabled(); }

    // From a key event's key code and modifier flags; absent when none of the four modifiers is
    // held.
    static std::optional<HotkeyDescriptor> fromKeyEvent(quint32 keyCode, quint32 eventFlags);
    // The four modifier bits of `modifierFlags` as key-event flags, bit for bit.
    quint32 eventModifierFlags() const;

    // One modifier key (left or right Command, Shift, Option, Control; not Caps Lock, not Fn)
    // held alone, with at least one of the four modifier bits in its flags.
    bool isModifierOnly() const;
    // `modifierFlags` restricted to the four modifier bits, for a modifier-only shortcut.
    std::optional<quint32> modifierOnlyFlags() const;
    // The label of the modifier key, for a modifier-only shortcut.
    std::optional<QString> modifierKeyLabel() const;
    // Collides with a standard system or editing shortcut, so capture refuses it.
    bool isReservedSystemShortcut() const;

    // One label per key cap, drawn as separate chips.
    QStringList displayComponents() const;
    // One line for labels, menus and log lines.
    QString displayString() const;

    static QString keyName(quint32 keyCode);
    // In the order Command, Option, Control, Shift; other bits give nothing.
    static QStringList modifierSymbols(quint32 flags);

    // {"keyCode": ..., "modifierFlags": ...}.
    QJsonObject toJson() const;
    // Absent when either member is missing or not an unsigned 32-bit number.
    static std::optional<HotkeyDescriptor> fromJson(const QJsonValue &json);

    friend constexpr bool operator==(const HotkeyDescriptor &, const HotkeyDescriptor &) = default;
};
