#include "tests/input/HotkeyFixture.h"

namespace {

constexpr quint16 rightOptionKeyCode = 61;
const HotkeyDescriptor rightOption{rightOptionKeyCode, HotkeyDescriptor::optionFlag};

struct ModifierOnlyShortcutTest : HotkeyFixture
{
    void optionDown(Road road = Road::Listen) { modifier(rightOptionKeyCode, option, true, road); }
    void optionUp(Road road = Road::Listen) { modifier(rightOptionKeyCode, option, false, road); }
    void hold(double seconds, Road road = Road::Listen)
    {
        optionDown(road);
        advance(seconds);
        optionUp(road);
        advance(0.05);
    }
};

} // namespace

TEST_F(ModifierOnlyShortcutTest, HeldAloneItIsTheDictationShortcut)
{
    const LogCapture capture;
    manager->registerHotkey(rightOption);
    EXPECT_TRUE(keyboard.registrations.isEmpty());
    EXPECT_EQ(keyboard.listenerCount(Road::Listen), 1);
    EXPECT_EQ(messagesOf(capture),
              QStringList({"Modifier-only 监听已切换为事件 Tap 模式", "Registered modifier-only hotkey ⌥(R)"}));

    hold(0.05);
    EXPECT_TRUE(events.isEmpty());

    optionDown();
    advance(0.09);
    EXPECT_TRUE(events.isEmpty());
    advance(0.02);
    EXPECT_EQ(takeEvents(), QStringList({"down"}));
    optionUp();
    advance(0.01);
    EXPECT_TRUE(events.isEmpty());
    advance(0.02);
    EXPECT_EQ(takeEvents(), QStringList({"up"}));
}

TEST_F(ModifierOnlyShortcutTest, NoNewPressWithinTheCoolDown)
{
    manager->registerHotkey(rightOption);
    hold(0.2);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
    // A press whose activation falls within 0.3 s of the release does nothing, however long held.
    hold(1);
    EXPECT_TRUE(takeEvents().isEmpty());
    advance(0.3);
    hold(0.2);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
}

TEST_F(ModifierOnlyShortcutTest, TypingWithTheModifierIsNoDictation)
{
    manager->registerHotkey(rightOption);
    optionDown();
    keyDown(aKeyCode, false, Road::Listen);
    advance(0.5);
    optionUp();
    advance(0.05);
    EXPECT_TRUE(takeEvents().isEmpty());

    // Typed after the activation: the dictation ends at the letter, and the release adds nothing.
    optionDown();
    advance(0.2);
    keyDown(aKeyCode, false, Road::Listen);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
    advance(0.2);
    optionUp();
    advance(0.05);
    EXPECT_TRUE(takeEvents().isEmpty());

    // Other modifier keys are no typing.
    advance(1);
    optionDown();
    modifier(56, shift, true, Road::Listen);
    advance(0.2);
    EXPECT_EQ(takeEvents(), QStringList({"down"}));
}

TEST_F(ModifierOnlyShortcutTest, ReleaseWhileTheKeyIsStillDownIsIgnored)
{
    manager->registerHotkey(rightOption);
    optionDown();
    advance(0.2);
    send(Road::Listen, KeyEvent::Type::FlagsChanged, rightOptionKeyCode, 0);
    advance(0.5);
    EXPECT_EQ(takeEvents(), QStringList({"down"}));
    optionUp();
    advance(0.05);
    EXPECT_EQ(takeEvents(), QStringList({"up"}));
}

TEST_F(ModifierOnlyShortcutTest, KeysPostedByProgramsAreIgnored)
{
    manager->registerHotkey(rightOption);
    KeyEvent event;
    event.type = KeyEvent::Type::FlagsChanged;
    event.keyCode = rightOptionKeyCode;
    event.modifierFlags = option;
    event.isSynthetic = true;
    keyboard.send(Road::Listen, event);
    advance(0.5);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ModifierOnlyShortcutTest, WithoutTrustTheMonitorsWatchTheKey)
{
    keyboard.trusted = false;
    advance(2);
    const LogCapture capture;
    manager->registerHotkey(rightOption);
    EXPECT_EQ(keyboard.listenerCount(Road::Listen), 0);
    EXPECT_EQ(keyboard.listenerCount(Road::GlobalMonitor), 1);
    EXPECT_EQ(keyboard.listenerCount(Road::LocalMonitor), 1);
    EXPECT_EQ(messagesOf(capture), QStringList({"Modifier-only 监听器已启用 (⌥)", "Registered modifier-only hotkey ⌥(R)"}));

    hold(0.2, Road::GlobalMonitor);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
    // An event of the local monitor this close to one of the global monitor is the same key
    // seen twice: a late copy of the press does not undo the release.
    advance(1);
    optionDown(Road::GlobalMonitor);
    advance(0.2);
    optionUp(Road::GlobalMonitor);
    send(Road::LocalMonitor, KeyEvent::Type::FlagsChanged, rightOptionKeyCode, option);
    advance(0.05);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
    // Alone, the local monitor is heard.
    advance(1);
    hold(0.2, Road::LocalMonitor);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
}

TEST_F(ModifierOnlyShortcutTest, WatchdogMovesBetweenTapAndMonitorsWithTrust)
{
    manager->registerHotkey(rightOption);
    optionDown();
    advance(0.2);
    EXPECT_EQ(takeEvents(), QStringList({"down"}));

    // Trust lost while held: the tap goes, and with it the press it saw.
    keyboard.trusted = false;
    advance(2);
    EXPECT_EQ(takeEvents(), QStringList({"up"}));
    EXPECT_EQ(keyboard.listenerCount(Road::Listen), 0);
    EXPECT_EQ(keyboard.listenerCount(Road::GlobalMonitor), 1);
    optionUp(Road::GlobalMonitor);
    advance(1);
    hold(0.2, Road::GlobalMonitor);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));

    keyboard.trusted = true;
    advance(2);
    EXPECT_EQ(keyboard.listenerCount(Road::Listen), 1);
    EXPECT_EQ(keyboard.listenerCount(Road::GlobalMonitor), 0);
    hold(0.2);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
}

TEST_F(ModifierOnlyShortcutTest, ChangingTheShortcutWhileHeldEndsTheRecording)
{
    manager->registerHotkey(rightOption);
    optionDown();
    advance(0.2);
    manager->registerHotkey({54, HotkeyDescriptor::commandFlag});
    clock->runDue();
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
    optionUp();
    advance(0.05);
    EXPECT_TRUE(takeEvents().isEmpty());
}
