#include "platform/linux/X11KeyCodes.h"
#include "tests/platform/X11TestKeys.h"

#include <gtest/gtest.h>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

constexpr quint32 shiftFlag = 1u << 17;
constexpr quint32 controlFlag = 1u << 18;
constexpr quint32 optionFlag = 1u << 19;
constexpr quint32 commandFlag = 1u << 20;
constexpr quint32 fnFlag = 1u << 23;

struct KeyRow
{
    const char *name;
    quint16 keyCode;
    unsigned long keysym;
    // Present in every keymap the tests run on (the US layout).
    bool onEveryKeymap = true;
};

const KeyRow keyRows[] = {
    {"A", 0, XK_a},
    {"S", 1, XK_s},
    {"Z", 6, XK_z},
    {"Q", 12, XK_q},
    {"K", 40, XK_k},
    {"1", 18, XK_1},
    {"5", 23, XK_5},
    {"6", 22, XK_6},
    {"0", 29, XK_0},
    {"minus", 27, XK_minus},
    {"grave", 50, XK_grave},
    {"Return", 36, XK_Return},
    {"Tab", 48, XK_Tab},
    {"Space", 49, XK_space},
    {"Backspace", 51, XK_BackSpace},
    {"Escape", 53, XK_Escape},
    {"right Command", 54, XK_Super_R},
    {"left Command", 55, XK_Super_L},
    {"left Shift", 56, XK_Shift_L},
    {"Caps Lock", 57, XK_Caps_Lock},
    {"left Option", 58, XK_Alt_L},
    {"left Control", 59, XK_Control_L},
    {"right Shift", 60, XK_Shift_R},
    {"right Option", 61, XK_Alt_R},
    {"Right Ctrl plays Fn", 63, XK_Control_R},
    {"F1", 122, XK_F1},
    {"F5", 96, XK_F5},
    {"F12", 111, XK_F12},
    {"F13", 105, XK_F13, false},
    {"forward delete", 117, XK_Delete},
    {"Help is Insert", 114, XK_Insert},
    {"Page Down", 121, XK_Next},
    {"left arrow", 123, XK_Left},
    {"up arrow", 126, XK_Up},
    {"keypad 7", 89, XK_KP_7},
    {"keypad Enter", 76, XK_KP_Enter},
    {"volume up", 72, XF86XK_AudioRaiseVolume, false},
};

} // namespace

TEST(X11KeyCodesTest, TranslatesKeyCodesAndKeysymsBothWays)
{
    for (const KeyRow &row : keyRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(X11KeyCodes::keysymOf(row.keyCode), row.keysym);
        EXPECT_EQ(X11KeyCodes::keyCodeOfKeysym(row.keysym), row.keyCode);
    }

    // What the first level of a key gives on other layouts, or without Num Lock.
    const struct
    {
        unsigned long keysym;
        std::optional<quint16> keyCode;
    } readOnly[] = {
        {XK_A, 0},        {XK_ISO_Level3_Shift, 61}, {XK_KP_Home, 89}, {XK_KP_Delete, 65},
        {XK_Hyper_L, {}}, {XF86XK_Calculator, {}},   {NoSymbol, {}},
    };
    for (const auto &c : readOnly) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(X11KeyCodes::keyCodeOfKeysym(c.keysym), c.keyCode);
    }
    // Right Ctrl is the Fn key, so right Control names no key; neither does a code never used.
    EXPECT_EQ(X11KeyCodes::keysymOf(62), std::nullopt);
    EXPECT_EQ(X11KeyCodes::keysymOf(10), std::nullopt);
    EXPECT_EQ(X11KeyCodes::keysymOf(X11KeyCodes::unknownKeyCode), std::nullopt);
}

TEST(X11KeyCodesTest, TranslatesModifiers)
{
    const struct
    {
        quint32 keyCode;
        quint32 flag;
    } keys[] = {
        {54, commandFlag}, {55, commandFlag}, {56, shiftFlag}, {60, shiftFlag}, {58, optionFlag},
        {61, optionFlag},  {59, controlFlag}, {63, fnFlag},    {57, 0},         {0, 0},
    };
    for (const auto &c : keys) {
        SCOPED_TRACE(c.keyCode);
        EXPECT_EQ(X11KeyCodes::modifierFlagOfKey(c.keyCode), c.flag);
    }

    const struct
    {
        quint32 shortcutMask;
        unsigned int xState;
        quint32 eventFlags;
    } masks[] = {
        {0x100, Mod4Mask, commandFlag},
        {0x200, ShiftMask, shiftFlag},
        {0x800, Mod1Mask, optionFlag},
        {0x1000, ControlMask, controlFlag},
        {0x1B00, Mod4Mask | ShiftMask | Mod1Mask | ControlMask, commandFlag | shiftFlag | optionFlag | controlFlag},
        {0, 0, 0},
    };
    for (const auto &c : masks) {
        SCOPED_TRACE(c.shortcutMask);
        EXPECT_EQ(X11KeyCodes::xModifiersOf(c.shortcutMask), c.xState);
        EXPECT_EQ(X11KeyCodes::eventFlagsOfXState(c.xState), c.eventFlags);
    }
    // Caps Lock, Num Lock (Mod2) and the other modifiers are no shortcut modifiers.
    EXPECT_EQ(X11KeyCodes::eventFlagsOfXState(LockMask | Mod2Mask | Mod3Mask | Mod5Mask), 0u);
}

TEST(X11KeyCodesTest, RoundTripsThroughTheServersKeymap)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    X11TestKeys server;
    ASSERT_TRUE(server.isValid());
    for (const KeyRow &row : keyRows) {
        SCOPED_TRACE(row.name);
        const std::optional<quint8> xKeyCode = X11KeyCodes::xKeyCodeOf(server.display(), row.keyCode);
        if (!xKeyCode) {
            EXPECT_FALSE(row.onEveryKeymap);
            continue;
        }
        EXPECT_EQ(X11KeyCodes::keyCodeOfXKeyCode(server.display(), *xKeyCode), row.keyCode);
    }
    EXPECT_EQ(X11KeyCodes::xKeyCodeOf(server.display(), 62), std::nullopt);
    EXPECT_EQ(X11KeyCodes::keyCodeOfXKeyCode(server.display(), 0), X11KeyCodes::unknownKeyCode);

    std::bitset<256> held;
    held.set(server.xKeyCodeOf(XK_Control_R));
    held.set(server.xKeyCodeOf(XK_Shift_L));
    held.set(server.xKeyCodeOf(XK_a));
    EXPECT_EQ(X11KeyCodes::modifierFlagsOfHeldKeys(server.display(), held), fnFlag | shiftFlag);
}
