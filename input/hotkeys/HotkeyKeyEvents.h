#pragma once

#include "core/HotkeyDescriptor.h"
#include "platform/KeyEvent.h"

// What the parts of the hotkey manager share about key events.
namespace HotkeyKeyEvents {

inline constexpr quint16 spaceKeyCode = 49;

// Key-downs and modifier changes: what the gesture and modifier listeners watch.
inline const KeyEvent::Types monitorMask = KeyEvent::Types(KeyEvent::Type::KeyDown) | KeyEvent::Type::FlagsChanged;

// The key of the event is the shortcut's, and every modifier of the shortcut is held; further
// modifiers do not matter, so Command+K also matches Command+Shift+K.
inline bool matches(const HotkeyDescriptor &descriptor, const KeyEvent &event)
{
    const quint32 required = descriptor.eventModifierFlags();
    return event.keyCode == descriptor.keyCode && (event.modifierFlags & required) == required;
}

} // namespace HotkeyKeyEvents
