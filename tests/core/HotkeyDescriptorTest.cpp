#include "core/HotkeyDescriptor.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

constexpr quint32 command = HotkeyDescriptor::commandFlag;
constexpr quint32 shift = HotkeyDescriptor::shiftFlag;
constexpr quint32 option = HotkeyDescriptor::optionFlag;
constexpr quint32 control = HotkeyDescriptor::controlFlag;
constexpr quint32 capsLockFlag = 0x400;

std::string describe(const HotkeyDescriptor &descriptor)
{
    return QStringLiteral("(%1, %2)").arg(descriptor.keyCode).arg(descriptor.modifierFlags).toStdString();
}

} // namespace

TEST(HotkeyDescriptorTest, DisplaysChipsAndOneLine)
{
    struct Case
    {
        HotkeyDescriptor descriptor;
        QStringList chips;
        QString line;
    };
    const Case cases[] = {
        // The Fn role is played by Right Ctrl, and named so.
        {HotkeyDescriptor::fnKey(), {"Right Ctrl"}, "Right Ctrl"},
        {HotkeyDescriptor::fnSpace(), {"Right Ctrl", "Space"}, "Right Ctrl + Space"},
        {HotkeyDescriptor::disabled(), {}, ""},
        // Only one field reserved: an ordinary descriptor.
        {{0xFFFFFFFF, 0}, {"KeyCode 4294967295"}, "KeyCode 4294967295"},
        {{49, control}, {"⌃", "Space"}, "⌃ + Space"},
        {{40, command | shift}, {"⌘", "⇧", "K"}, "⌘ + ⇧ + K"},
        {{0, command | shift | option | control}, {"⌘", "⌥", "⌃", "⇧", "A"}, "⌘ + ⌥ + ⌃ + ⇧ + A"},
        {{122, 0}, {"KeyCode 122"}, "KeyCode 122"},
        {{29, option}, {"⌥", "0"}, "⌥ + 0"},
        {{25, control}, {"⌃", "9"}, "⌃ + 9"},
        {{6, command}, {"⌘", "Z"}, "⌘ + Z"},
        {{36, shift}, {"⇧", "Return"}, "⇧ + Return"},
        {{48, 0}, {"Tab"}, "Tab"},
        {{53, 0}, {"Escape"}, "Escape"},
        // Modifier keys alone.
        {{61, option}, {"⌥(R)"}, "⌥(R)"},
        {{54, command}, {"⌘(R)"}, "⌘(R)"},
        {{59, control}, {"⌃"}, "⌃"},
        {{62, control}, {"⌃(R)"}, "⌃(R)"},
        {{56, shift}, {"⇧(L)"}, "⇧(L)"},
        // A modifier key without modifier bits, and Caps Lock, are key combinations.
        {{58, 0}, {"KeyCode 58"}, "KeyCode 58"},
        {{57, command}, {"⌘", "KeyCode 57"}, "⌘ + KeyCode 57"},
        // Bits outside the four show nothing.
        {{49, control | capsLockFlag}, {"⌃", "Space"}, "⌃ + Space"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.descriptor));
        EXPECT_EQ(c.descriptor.displayComponents(), c.chips);
        EXPECT_EQ(c.descriptor.displayString(), c.line);
    }
}

TEST(HotkeyDescriptorTest, KeyNamesCoverTheLettersDigitsAndNamedKeys)
{
    const quint32 letterCodes[] = {0, 11, 8, 2, 14, 3, 5, 4, 34, 38, 40, 37, 46, 45, 31, 35, 12, 15, 1, 17, 32, 9, 13, 7, 16, 6};
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(HotkeyDescriptor::keyName(letterCodes[i]), QString(QChar(u'A' + i)));
    const quint32 digitCodes[] = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(HotkeyDescriptor::keyName(digitCodes[i]), QString::number(i));
    EXPECT_EQ(HotkeyDescriptor::keyName(50), "KeyCode 50");
}

TEST(HotkeyDescriptorTest, ModifierSymbolsComeInCommandOptionControlShiftOrder)
{
    EXPECT_EQ(HotkeyDescriptor::modifierSymbols(shift | control | option | command), (QStringList{"⌘", "⌥", "⌃", "⇧"}));
    EXPECT_EQ(HotkeyDescriptor::modifierSymbols(shift | control), (QStringList{"⌃", "⇧"}));
    EXPECT_TRUE(HotkeyDescriptor::modifierSymbols(capsLockFlag | 0x1).isEmpty());
}

TEST(HotkeyDescriptorTest, ClassifiesModifierOnlyShortcuts)
{
    struct Case
    {
        HotkeyDescriptor descriptor;
        std::optional<quint32> flags;
        std::optional<QString> label;
    };
    const Case cases[] = {
        {{54, command}, command, "⌘(R)"},
        {{55, command | capsLockFlag}, command, "⌘(L)"},
        {{60, shift | control}, shift | control, "⇧(R)"},
        {{58, 0}, std::nullopt, std::nullopt},
        {{57, command}, std::nullopt, std::nullopt},
        {{63, command}, std::nullopt, std::nullopt},
        {{61, capsLockFlag}, std::nullopt, std::nullopt},
        {HotkeyDescriptor::fnKey(), std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.descriptor));
        EXPECT_EQ(c.descriptor.isModifierOnly(), c.flags.has_value());
        EXPECT_EQ(c.descriptor.modifierOnlyFlags(), c.flags);
        EXPECT_EQ(c.descriptor.modifierKeyLabel(), c.label);
    }
}

TEST(HotkeyDescriptorTest, RecognisesReservedSystemShortcuts)
{
    struct Case
    {
        HotkeyDescriptor descriptor;
        bool reserved;
    };
    const Case cases[] = {
        {{49, control}, true},
        {{49, control | capsLockFlag}, true},
        {{20, command | shift}, true},
        {{6, command | shift}, true},
        {{20, command}, false},
        {{48, command}, true},
        {{50, command}, true},
        {{12, command}, true},
        {{40, command}, false},
        {{49, shift}, false},
        {{49, control | shift}, false},
        {{12, command | option}, false},
        {{12, command | control}, false},
        {{12, command | shift}, false},
        {{55, command}, false},
        {HotkeyDescriptor::fnKey(), false},
        {HotkeyDescriptor::fnSpace(), false},
        {HotkeyDescriptor::disabled(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.descriptor.isReservedSystemShortcut(), c.reserved) << describe(c.descriptor);
}

TEST(HotkeyDescriptorTest, ConvertsKeyEventModifiersBothWays)
{
    constexpr quint32 eventCommand = HotkeyDescriptor::eventCommandFlag;
    constexpr quint32 eventOption = HotkeyDescriptor::eventOptionFlag;
    constexpr quint32 eventControl = HotkeyDescriptor::eventControlFlag;
    constexpr quint32 eventShift = HotkeyDescriptor::eventShiftFlag;

    EXPECT_EQ(HotkeyDescriptor::fromKeyEvent(40, eventCommand | eventShift), (HotkeyDescriptor{40, command | shift}));
    EXPECT_EQ(HotkeyDescriptor::fromKeyEvent(49, eventOption | eventControl | HotkeyDescriptor::eventFnFlag),
              (HotkeyDescriptor{49, option | control}));
    EXPECT_EQ(HotkeyDescriptor::fromKeyEvent(40, 0), std::nullopt);
    EXPECT_EQ(HotkeyDescriptor::fromKeyEvent(40, HotkeyDescriptor::eventFnFlag), std::nullopt) << "Fn is no modifier here";

    const HotkeyDescriptor all{0, command | option | control | shift | capsLockFlag};
    EXPECT_EQ(all.eventModifierFlags(), eventCommand | eventOption | eventControl | eventShift);
    EXPECT_EQ(HotkeyDescriptor::fromKeyEvent(0, all.eventModifierFlags()),
              (HotkeyDescriptor{0, command | option | control | shift}));
}

TEST(HotkeyDescriptorTest, DecodesControlSpaceFromItsStoredForm)
{
    const auto decoded = HotkeyDescriptor::fromJson(
        QJsonDocument::fromJson(R"({"modifierFlags": 4096, "keyCode": 49, "extra": 1})").object());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->displayString(), "⌃ + Space");
    EXPECT_TRUE(decoded->isReservedSystemShortcut());
    EXPECT_EQ(QJsonDocument(decoded->toJson()).toJson(QJsonDocument::Compact), R"({"keyCode":49,"modifierFlags":4096})");
    EXPECT_NE((HotkeyDescriptor{49, control}), (HotkeyDescriptor{49, control | capsLockFlag}));
}
