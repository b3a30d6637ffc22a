#include "input/hotkeys/HotkeyError.h"
#include "tests/input/HotkeyFixture.h"

namespace {

constexpr quint16 kKeyCode = 40;
const HotkeyDescriptor commandK{kKeyCode, HotkeyDescriptor::commandFlag};
const HotkeyDescriptor commandSpace{49, HotkeyDescriptor::commandFlag};

struct HotkeyManagerTest : HotkeyFixture
{
    void registerTakenCommandSpace()
    {
        keyboard.registrationStatus.insert({commandSpace.keyCode, commandSpace.modifierFlags},
                                           GlobalKeyboard::shortcutTakenStatus);
        manager->registerHotkey(commandSpace);
    }
};

} // namespace

TEST_F(HotkeyManagerTest, RegisteredShortcutReportsItsPressAndRelease)
{
    manager->registerHotkey(commandK);
    EXPECT_EQ(keyboard.registrations.value(HotkeyManager::dictationHotkeyID),
              (FakeGlobalKeyboard::Registration{kKeyCode, 0x100}));
    EXPECT_EQ(manager->currentDescriptor(), commandK);
    EXPECT_TRUE(logged().contains(QStringLiteral("Registered hotkey ⌘ + K")));

    press(HotkeyManager::dictationHotkeyID);
    // A second report while held (a repeat) starts nothing new.
    press(HotkeyManager::dictationHotkeyID);
    release(HotkeyManager::dictationHotkeyID);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));

    manager->unregisterHotkey();
    EXPECT_TRUE(keyboard.registrations.isEmpty());
    EXPECT_EQ(manager->currentDescriptor(), HotkeyDescriptor::fnKey());
}

TEST_F(HotkeyManagerTest, CallbacksRunAfterTheEventHasBeenHandled)
{
    manager->registerHotkey(commandK);
    Q_EMIT keyboard.shortcutPressed(HotkeyManager::dictationHotkeyID);
    EXPECT_TRUE(events.isEmpty());
    clock->runDue();
    EXPECT_EQ(takeEvents(), QStringList({"down"}));
}

TEST_F(HotkeyManagerTest, TakenCombinationIsInterceptedWhenPossible)
{
    struct Case
    {
        const char *name;
        bool trusted;
        bool canIntercept;
        bool succeeds;
        QStringList logLines;
    };
    const Case cases[] = {
        {"trusted", true, true, true, {"已启用 ⌘ + Space 的事件拦截降级方案", "系统已占用 ⌘ + Space，已启用事件拦截降级方案"}},
        {"not trusted",
         false,
         true,
         false,
         {"辅助功能权限未开启，无法拦截系统快捷键 ⌘ + Space", "Failed to install fallback hotkey monitor for ⌘ + Space"}},
        {"no interception", true, false, false, {"Failed to install fallback hotkey monitor for ⌘ + Space"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        keyboard.trusted = c.trusted;
        keyboard.canIntercept = c.canIntercept;
        const LogCapture capture;
        std::optional<qint32> failure;
        try {
            registerTakenCommandSpace();
        } catch (const HotkeyError &error) {
            failure = error.status();
        }
        EXPECT_EQ(failure, c.succeeds ? std::nullopt : std::optional<qint32>(-9878));
        EXPECT_EQ(keyboard.listenerCount(Road::Intercept), c.succeeds ? 1 : 0);
        EXPECT_EQ(messagesOf(capture), c.logLines);
        manager->unregisterHotkey();
    }
}

TEST_F(HotkeyManagerTest, InterceptedShortcutTakesOnlyItsOwnKeys)
{
    registerTakenCommandSpace();
    EXPECT_EQ(manager->currentDescriptor(), commandSpace);
    const quint16 space = commandSpace.keyCode;

    EXPECT_FALSE(intercepted(KeyEvent::Type::KeyDown, space, 0));
    EXPECT_FALSE(intercepted(KeyEvent::Type::KeyDown, kKeyCode, command));
    EXPECT_TRUE(intercepted(KeyEvent::Type::KeyDown, space, command));
    EXPECT_TRUE(intercepted(KeyEvent::Type::KeyDown, space, command, true));
    // Another key released meanwhile belongs to whoever saw it go down.
    EXPECT_FALSE(intercepted(KeyEvent::Type::KeyUp, kKeyCode, command));
    EXPECT_TRUE(intercepted(KeyEvent::Type::KeyUp, space, command));
    EXPECT_FALSE(intercepted(KeyEvent::Type::KeyUp, space, 0));
    // Further modifiers do not keep it from matching.
    EXPECT_TRUE(intercepted(KeyEvent::Type::KeyDown, space, command | shift));
    EXPECT_TRUE(intercepted(KeyEvent::Type::KeyUp, space, 0));
    EXPECT_EQ(takeEvents(), QStringList({"down", "up", "down", "up"}));

    manager->unregisterHotkey();
    EXPECT_FALSE(intercepted(KeyEvent::Type::KeyDown, space, command));
    EXPECT_EQ(keyboard.listenerCount(Road::Intercept), 0);
}

TEST_F(HotkeyManagerTest, FailedRegistrationLeavesNoShortcut)
{
    manager->registerHotkey(commandK);
    const HotkeyDescriptor commandJ{38, HotkeyDescriptor::commandFlag};
    keyboard.registrationStatus.insert({commandJ.keyCode, commandJ.modifierFlags}, -50);
    try {
        manager->registerHotkey(commandJ);
        ADD_FAILURE() << "registered";
    } catch (const HotkeyError &error) {
        EXPECT_EQ(error.kind(), HotkeyError::Kind::RegistrationFailed);
        EXPECT_EQ(error.status(), -50);
    }
    EXPECT_TRUE(keyboard.registrations.isEmpty());
    EXPECT_EQ(logged().constLast(), QStringLiteral("Failed to register hotkey, status: -50"));
}

TEST_F(HotkeyManagerTest, CaptureMutesDictationAndHandsFreeButNotPersonasOrDoubleTap)
{
    manager->registerHotkey(commandK);
    manager->updateHandsFreeHotkey({kKeyCode, HotkeyDescriptor::optionFlag});
    manager->registerPersonaHotkeys({{18, 0}});
    manager->updateFnDoubleTap(true, 0.4);
    manager->updateFnLongPress(true, 0.1);
    manager->setDictationShortcutCaptureActive(true);
    clock->runDue();

    press(HotkeyManager::dictationHotkeyID);
    release(HotkeyManager::dictationHotkeyID);
    press(HotkeyManager::handsFreeHotkeyID);
    fnTap(0.5);
    press(HotkeyManager::personaHotkeyBaseID);
    fnTap(0.05);
    fnTap(0.05);
    EXPECT_EQ(takeEvents(), QStringList({"persona 0", "double tap"}));

    manager->setDictationShortcutCaptureActive(false);
    clock->runDue();
    press(HotkeyManager::dictationHotkeyID);
    press(HotkeyManager::handsFreeHotkeyID);
    EXPECT_EQ(takeEvents(), QStringList({"down", "hands-free"}));
}

TEST_F(HotkeyManagerTest, SuppressionIsNeverShortened)
{
    struct Case
    {
        const char *name;
        QList<double> suppressions;
        double wait;
        bool muted;
    };
    const Case cases[] = {
        {"zero", {0}, 0, false},
        {"negative", {-3}, 0, false},
        {"running", {1.0}, 0.9, true},
        {"over", {1.0}, 1.1, false},
        {"shorter one later", {1.0, 0.2}, 0.5, true},
        {"longer one later", {0.2, 1.0}, 0.5, true},
    };
    manager->registerHotkey(commandK);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins after every earlier suppression has run out.
        advance(5);
        for (const double seconds : c.suppressions)
            manager->suppressDictationShortcut(seconds);
        clock->runDue();
        advance(c.wait);
        press(HotkeyManager::dictationHotkeyID);
        release(HotkeyManager::dictationHotkeyID);
        EXPECT_EQ(takeEvents(), c.muted ? QStringList() : QStringList({"down", "up"}));
    }
}

TEST_F(HotkeyManagerTest, KeyUpFollowsOnlyADeliveredKeyDown)
{
    manager->registerHotkey(commandK);
    // Dropped at key-down by the mute: its key-up is dropped too, though the mute has ended.
    manager->suppressDictationShortcut(0.5);
    clock->runDue();
    press(HotkeyManager::dictationHotkeyID);
    advance(1);
    release(HotkeyManager::dictationHotkeyID);
    EXPECT_TRUE(takeEvents().isEmpty());

    // Delivered at key-down: a capture that begins meanwhile does not keep the recording on.
    press(HotkeyManager::dictationHotkeyID);
    manager->setDictationShortcutCaptureActive(true);
    clock->runDue();
    release(HotkeyManager::dictationHotkeyID);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
}

TEST_F(HotkeyManagerTest, ChangingTheShortcutWhileHeldEndsTheRecording)
{
    manager->registerHotkey(commandK);
    press(HotkeyManager::dictationHotkeyID);
    manager->registerHotkey({38, HotkeyDescriptor::commandFlag});
    clock->runDue();
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
    // The old shortcut's late release changes nothing.
    release(HotkeyManager::dictationHotkeyID);
    EXPECT_TRUE(takeEvents().isEmpty());

    registerTakenCommandSpace();
    EXPECT_TRUE(intercepted(KeyEvent::Type::KeyDown, commandSpace.keyCode, command));
    manager->unregisterHotkey();
    clock->runDue();
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
}

TEST_F(HotkeyManagerTest, DestructionGivesEverythingBack)
{
    manager->registerHotkey(commandK);
    manager->updateHandsFreeHotkey({kKeyCode, HotkeyDescriptor::optionFlag});
    manager->registerPersonaHotkeys({{18, 0}, {19, 1}});
    manager->updateFnLongPress(true, 0.1);
    clock->runDue();
    ASSERT_EQ(keyboard.registrations.size(), 4);
    fnDown();
    Q_EMIT keyboard.shortcutPressed(HotkeyManager::dictationHotkeyID);

    manager.reset();
    EXPECT_TRUE(keyboard.registrations.isEmpty());
    for (const Road road : {Road::Listen, Road::Intercept, Road::GlobalMonitor, Road::LocalMonitor})
        EXPECT_EQ(keyboard.listenerCount(road), 0);
    // What was pending when it went does not run.
    advance(5);
    EXPECT_TRUE(events.isEmpty());

    // The same for a modifier-only shortcut's listener and an intercepted combination.
    createManager();
    manager->registerHotkey({61, HotkeyDescriptor::optionFlag});
    keyboard.registrationStatus.insert({kKeyCode, HotkeyDescriptor::optionFlag}, GlobalKeyboard::shortcutTakenStatus);
    manager->updateHandsFreeHotkey({kKeyCode, HotkeyDescriptor::optionFlag});
    clock->runDue();
    ASSERT_EQ(keyboard.listenerCount(Road::Listen) + keyboard.listenerCount(Road::Intercept), 2);
    manager.reset();
    EXPECT_EQ(keyboard.listenerCount(Road::Listen) + keyboard.listenerCount(Road::Intercept), 0);
}

TEST_F(HotkeyManagerTest, SettersDoNothingOnceTheManagerIsGone)
{
    manager->updateFnLongPress(true, 0.1);
    manager->registerPersonaHotkeys({{18, 0}});
    manager->updateHandsFreeHotkey({kKeyCode, HotkeyDescriptor::optionFlag});
    manager.reset();
    clock->runDue();
    EXPECT_TRUE(keyboard.registrations.isEmpty());
    EXPECT_EQ(keyboard.listenerCount(Road::GlobalMonitor), 0);
}

TEST_F(HotkeyManagerTest, WatchdogSwitchesTheInterceptionWithTrust)
{
    registerTakenCommandSpace();
    keyboard.trusted = false;
    advance(2.1);
    EXPECT_TRUE(logged().contains(QStringLiteral("辅助功能权限失效，降级为前台监听模式")));
    EXPECT_FALSE(intercepted(KeyEvent::Type::KeyDown, commandSpace.keyCode, command));

    keyboard.trusted = true;
    advance(2);
    EXPECT_TRUE(logged().contains(QStringLiteral("辅助功能权限已授予，升级为全功能监听")));
    EXPECT_TRUE(intercepted(KeyEvent::Type::KeyDown, commandSpace.keyCode, command));
    // Losing trust while the shortcut is held ends it: its release would go unseen.
    keyboard.trusted = false;
    advance(2);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
}
