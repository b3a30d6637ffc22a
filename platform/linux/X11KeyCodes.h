#pragma once

#include <QtGlobal>

#include <bitset>
#include <optional>

struct _XDisplay;

// Translation between the key codes of stored shortcuts and key events (the virtual key codes of
// the ANSI layout: A 0, S 1, ... Return 36, Space 49, Escape 53 ...) and the X server's keysyms
// and key codes.
//
// A key is named by the keysym its X key gives in the first layout group without modifiers, so a
// shortcut follows the label that layout prints on the key. The modifier keys: the Command keys
// are the Super keys (54 Super_R, 55 Super_L), the Option keys the Alt keys (58 Alt_L, 61 Alt_R,
// also when the layout makes Right Alt the third-level shift), Shift 56 and 60, Control 59.
// Right Ctrl plays the Fn key, so Control_R is key code 63 and right Control (62) has no X key.
namespace X11KeyCodes {

// The key code of an X key that none of the virtual key codes names (a media key, say).
inline constexpr quint16 unknownKeyCode = 0xFFFF;

// The keysym of a virtual key code; absent for a code that names no key here.
std::optional<unsigned long> keysymOf(quint32 keyCode);
// The virtual key code of a keysym; absent for a keysym no code names.
std::optional<quint16> keyCodeOfKeysym(unsigned long keysym);

// The event modifier flag a modifier key holds (Fn for Right Ctrl); 0 for any other key.
quint32 modifierFlagOfKey(quint32 keyCode);
// The X modifier mask of a shortcut's modifiers (Command 0x100 Super, Shift 0x200, Option 0x800
// Alt, Control 0x1000).
unsigned int xModifiersOf(quint32 modifierMask);
// The event modifier flags of an X modifier state (Shift, Control, Mod1 Alt, Mod4 Super); the
// state's Control bit counts as Control.
quint32 eventFlagsOfXState(unsigned int state);

// The X key code of a virtual key code in the display's current keymap; absent when the keymap
// has no key for it.
std::optional<quint8> xKeyCodeOf(_XDisplay *display, quint32 keyCode);
// The virtual key code of an X key in the display's current keymap, or unknownKeyCode.
quint16 keyCodeOfXKeyCode(_XDisplay *display, quint32 xKeyCode);

// The event modifier flags of the modifier keys among the X keys held (one bit per X key code).
quint32 modifierFlagsOfHeldKeys(_XDisplay *display, const std::bitset<256> &heldKeys);

} // namespace X11KeyCodes
