#pragma once

#include <QJsonObject>
#include <QtGlobal>

#include <optional>

// A keyboard shortcut as a key code and a modifier mask (Command 0x100, Shift 0x200, Option 0x800,
// Control 0x1000). Three value pairs, equal in both fields, stand for shortcuts that are no key
// combination: the Fn key alone, Fn + Space, and no shortcut at all.
struct HotkeyDescriptor
{
    quint32 keyCode = 0;
    quint32 modifierFlags = 0;

    static constexpr quint32 fnKeyValue = 0xFFFFFFFF;
    static constexpr quint32 fnSpaceValue = 0xFFFFFFFE;
    static constexpr quint32 disabledValue = 0xFFFFFFFD;

    static constexpr HotkeyDescriptor fnKey() { return {fnKeyValue, fnKeyValue}; }
    static constexpr HotkeyDescriptor fnSpace() { return {fnSpaceValue, fnSpaceValue}; }
    static constexpr HotkeyDescriptor disabled() { return {disabledValue, disabledValue}; }

    bool isDisabled() const { return *this == disabled(); }

    // {"keyCode": ..., "modifierFlags": ...}.
    QJsonObject toJson() const;
    // Absent when either member is missing or not an unsigned 32-bit number.
    static std::optional<HotkeyDescriptor> fromJson(const QJsonValue &json);

    friend constexpr bool operator==(const HotkeyDescriptor &, const HotkeyDescriptor &) = default;
};
