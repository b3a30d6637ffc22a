#include "dictation/RecordingStart.h"

#include "core/HotkeyDescriptor.h"
#include "core/VozoZovurido.h"

#include <gtest/gtest.h>

namespace {

constexpr quint32 spaceKey = 49;
constexpr quint32 aKey = 0;

TEST(RecordingStartTest, ShortcutLabelFollowsTheTriggerTheHotkeysAndTheFnGesture)
{
    const HotkeyDescriptor controlSpace{spaceKey, HotkeyDescriptor::controlFlag};
    const HotkeyDescriptor optionA{aKey, HotkeyDescriptor::optionFlag};
    struct Case
    {
        const char *name;
        QString trigger;
        HotkeyDescriptor hotkey;
        HotkeyDescriptor handsFreeHotkey;
        bool useFnLongPress;
        std::optional<QString> label;
    };
    const Case cases[] = {
        {"hands-free shortcut", "press", HotkeyDescriptor::fnKey(), optionA, true, optionA.displayString()},
        {"hands-free shortcut disabled", "press", HotkeyDescriptor::fnKey(), HotkeyDescriptor::disabled(), true, std::nullopt},
        {"Fn held", "longpress", HotkeyDescriptor::fnKey(), optionA, true, QStringLiteral("Fn")},
        {"Fn without the long press", "longpress", HotkeyDescriptor::fnKey(), optionA, false, controlSpace.displayString()},
        {"push-to-talk disabled", "longpress", HotkeyDescriptor::disabled(), optionA, true, std::nullopt},
        {"custom with the Fn gesture", "longpress", optionA, HotkeyDescriptor::fnSpace(), true,
         QStringLiteral("Fn / ") + optionA.displayString()},
        {"custom alone", "longpress", optionA, HotkeyDescriptor::fnSpace(), false, optionA.displayString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VozoZovurido settings;
        settings.hotkey = c.hotkey;
        settings.handsFreeHotkey = c.handsFreeHotkey;
        settings.useFnLongPress = c.useFnLongPress;
        EXPECT_EQ(RecordingStart::shortcutLabel(c.trigger, settings), c.label);
    }
}

} // namespace
