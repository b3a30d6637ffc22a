#include "platform/linux/X11KeyCodes.h"

#include <QHash>

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// The shortcuts' modifier mask (Command 0x100, Shift 0x200, Option 0x800, Control 0x1000) and the
// key events' modifier flags.
constexpr quint32 commandMask = 0x100;
constexpr quint32 shiftMask = 0x200;
constexpr quint32 optionMask = 0x800;
constexpr quint32 controlMask = 0x1000;
constexpr quint32 shiftFlag = 1u << 17;
constexpr quint32 controlFlag = 1u << 18;
constexpr quint32 optionFlag = 1u << 19;
constexpr quint32 commandFlag = 1u << 20;
constexpr quint32 fnFlag = 1u << 23;

struct KeyName
{
    quint16 keyCode;
    unsigned long keysym;
};

// One row per key: the virtual key code and the keysym the US layout gives that position. Keys of
// the Mac keyboard without a PC counterpart stand for the PC key in their place: Help is Insert,
// keypad Clear is Num Lock.
constexpr KeyName keyNames[] = {
    {0, XK_a},
    {1, XK_s},
    {2, XK_d},
    {3, XK_f},
    {4, XK_h},
    {5, XK_g},
    {6, XK_z},
    {7, XK_x},
    {8, XK_c},
    {9, XK_v},
    {11, XK_b},
    {12, XK_q},
    {13, XK_w},
    {14, XK_e},
    {15, XK_r},
    {16, XK_y},
    {17, XK_t},
    {18, XK_1},
    {19, XK_2},
    {20, XK_3},
    {21, XK_4},
    {22, XK_6},
    {23, XK_5},
    {24, XK_equal},
    {25, XK_9},
    {26, XK_7},
    {27, XK_minus},
    {28, XK_8},
    {29, XK_0},
    {30, XK_bracketright},
    {31, XK_o},
    {32, XK_u},
    {33, XK_bracketleft},
    {34, XK_i},
    {35, XK_p},
    {36, XK_Return},
    {37, XK_l},
    {38, XK_j},
    {39, XK_apostrophe},
    {40, XK_k},
    {41, XK_semicolon},
    {42, XK_backslash},
    {43, XK_comma},
    {44, XK_slash},
    {45, XK_n},
    {46, XK_m},
    {47, XK_period},
    {48, XK_Tab},
    {49, XK_space},
    {50, XK_grave},
    {51, XK_BackSpace},
    {53, XK_Escape},
    {54, XK_Super_R},
    {55, XK_Super_L},
    {56, XK_Shift_L},
    {57, XK_Caps_Lock},
    {58, XK_Alt_L},
    {59, XK_Control_L},
    {60, XK_Shift_R},
    {61, XK_Alt_R},
    {63, XK_Control_R},
    {64, XK_F17},
    {65, XK_KP_Decimal},
    {67, XK_KP_Multiply},
    {69, XK_KP_Add},
    {71, XK_Num_Lock},
    {72, XF86XK_AudioRaiseVolume},
    {73, XF86XK_AudioLowerVolume},
    {74, XF86XK_AudioMute},
    {75, XK_KP_Divide},
    {76, XK_KP_Enter},
    {78, XK_KP_Subtract},
    {79, XK_F18},
    {80, XK_F19},
    {81, XK_KP_Equal},
    {82, XK_KP_0},
    {83, XK_KP_1},
    {84, XK_KP_2},
    {85, XK_KP_3},
    {86, XK_KP_4},
    {87, XK_KP_5},
    {88, XK_KP_6},
    {89, XK_KP_7},
    {90, XK_F20},
    {91, XK_KP_8},
    {92, XK_KP_9},
    {96, XK_F5},
    {97, XK_F6},
    {98, XK_F7},
    {99, XK_F3},
    {100, XK_F8},
    {101, XK_F9},
    {103, XK_F11},
    {105, XK_F13},
    {106, XK_F16},
    {107, XK_F14},
    {109, XK_F10},
    {110, XK_Menu},
    {111, XK_F12},
    {113, XK_F15},
    {114, XK_Insert},
    {115, XK_Home},
    {116, XK_Prior},
    {117, XK_Delete},
    {118, XK_F4},
    {119, XK_End},
    {120, XK_F2},
    {121, XK_Next},
    {122, XK_F1},
    {123, XK_Left},
    {124, XK_Right},
    {125, XK_Down},
    {126, XK_Up},
};

// Keysyms that the first level of a key gives on some layouts in place of the one above: the
// keypad without Num Lock, and Right Alt as the third-level shift.
constexpr KeyName keysymAliases[] = {
    {61, XK_ISO_Level3_Shift}, {65, XK_KP_Delete}, {82, XK_KP_Insert}, {83, XK_KP_End},  {84, XK_KP_Down}, {85, XK_KP_Next},
    {86, XK_KP_Left},          {87, XK_KP_Begin},  {88, XK_KP_Right},  {89, XK_KP_Home}, {91, XK_KP_Up},   {92, XK_KP_Prior},
};

const QHash<unsigned long, quint16> &keyCodesByKeysym()
{
    static const QHash<unsigned long, quint16> codes = [] {
        QHash<unsigned long, quint16> table;
        for (const KeyName &name : keyNames)
            table.insert(name.keysym, name.keyCode);
        for (const KeyName &alias : keysymAliases)
            table.insert(alias.keysym, alias.keyCode);
        return table;
    }();
    return codes;
}

} // namespace

namespace X11KeyCodes {

std::optional<unsigned long> keysymOf(quint32 keyCode)
{
    for (const KeyName &name : keyNames) {
        if (name.keyCode == keyCode)
            return name.keysym;
    }
    return std::nullopt;
}

std::optional<quint16> keyCodeOfKeysym(unsigned long keysym)
{
    // A layout may give a letter key its capital at the first level.
    if (keysym >= XK_A && keysym <= XK_Z)
        keysym += XK_a - XK_A;
    const auto found = keyCodesByKeysym().constFind(keysym);
    if (found == keyCodesByKeysym().cend())
        return std::nullopt;
    return *found;
}

quint32 modifierFlagOfKey(quint32 keyCode)
{
    switch (keyCode) {
    case 54:
    case 55:
        return commandFlag;
    case 56:
    case 60:
        return shiftFlag;
    case 58:
    case 61:
        return optionFlag;
    case 59:
    case 62:
        return controlFlag;
    case 63:
        return fnFlag;
    default:
        return 0;
    }
}

unsigned int xModifiersOf(quint32 modifierMask)
{
    unsigned int modifiers = 0;
    if (modifierMask & commandMask)
        modifiers |= Mod4Mask;
    if (modifierMask & shiftMask)
        modifiers |= ShiftMask;
    if (modifierMask & optionMask)
        modifiers |= Mod1Mask;
    if (modifierMask & controlMask)
        modifiers |= ControlMask;
    return modifiers;
}

quint32 eventFlagsOfXState(unsigned int state)
{
    quint32 flags = 0;
    if (state & Mod4Mask)
        flags |= commandFlag;
    if (state & ShiftMask)
        flags |= shiftFlag;
    if (state & Mod1Mask)
        flags |= optionFlag;
    if (state & ControlMask)
        flags |= controlFlag;
    return flags;
}

std::optional<quint8> xKeyCodeOf(_XDisplay *display, quint32 keyCode)
{
    const std::optional<unsigned long> keysym = keysymOf(keyCode);
    if (!display || !keysym)
        return std::nullopt;
    const KeyCode xKeyCode = XKeysymToKeycode(display, *keysym);
    if (xKeyCode == 0)
        return std::nullopt;
    return quint8(xKeyCode);
}

quint16 keyCodeOfXKeyCode(_XDisplay *display, quint32 xKeyCode)
{
    if (!display || xKeyCode > 255)
        return unknownKeyCode;
    const KeySym keysym = XkbKeycodeToKeysym(display, KeyCode(xKeyCode), 0, 0);
    return keyCodeOfKeysym(keysym).value_or(unknownKeyCode);
}

quint32 modifierFlagsOfHeldKeys(_XDisplay *display, const std::bitset<256> &heldKeys)
{
    quint32 flags = 0;
    for (std::size_t xKeyCode = 0; xKeyCode < heldKeys.size(); ++xKeyCode) {
        if (heldKeys.test(xKeyCode))
            flags |= modifierFlagOfKey(keyCodeOfXKeyCode(display, quint32(xKeyCode)));
    }
    return flags;
}

} // namespace X11KeyCodes
