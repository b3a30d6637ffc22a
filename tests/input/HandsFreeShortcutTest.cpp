#include "core/VozoZovurido.h"
#include "input/hotkeys/PersonaHotkeyMapping.h"
#include "tests/input/HotkeyFixture.h"

namespace {

constexpr quint16 rightShiftKeyCode = 60;
const HotkeyDescriptor optionK{40, HotkeyDescriptor::optionFlag};
const HotkeyDescriptor controlSpace{49, HotkeyDescriptor::controlFlag};

struct HandsFreeShortcutTest : HotkeyFixture
{
    void setHandsFree(const HotkeyDescriptor &descriptor)
    {
        manager->updateHandsFreeHotkey(descriptor);
        clock->runDue();
    }
    static KeyboardInputSource source(qint32 index, const char *identifier) { return {index, QString::fromLatin1(identifier)}; }
};

} // namespace

TEST_F(HandsFreeShortcutTest, FnTapAndFnSpaceReplaceEachOther)
{
    manager->updateFnDoubleTap(true, 0.4);
    setHandsFree(HotkeyDescriptor::fnKey());
    fnTap(0.1);
    // The single tap waits for the interval; Fn + Space set meanwhile cancels it.
    setHandsFree(HotkeyDescriptor::fnSpace());
    advance(1);
    fnTap(0.1);
    advance(1);
    EXPECT_TRUE(events.isEmpty());
    fnDown();
    keyDown(spaceKeyCode);
    fnUp();
    EXPECT_EQ(takeEvents(), QStringList({"hands-free"}));
    EXPECT_EQ(logged().filter(QStringLiteral("免按模式快捷键")),
              QStringList({"免按模式快捷键设置为 Fn", "免按模式快捷键设置为默认 Fn + Space"}));

    // Disabled, with no Fn gesture on, nothing is listened to any more.
    manager->updateFnDoubleTap(false, 0.4);
    setHandsFree(HotkeyDescriptor::disabled());
    EXPECT_EQ(keyboard.listenerCount(Road::GlobalMonitor), 0);
    EXPECT_EQ(keyboard.listenerCount(Road::LocalMonitor), 0);
    EXPECT_EQ(logged().constLast(), QStringLiteral("Fn 手势监听已关闭"));
}

TEST_F(HandsFreeShortcutTest, LoneModifierTriggersAtItsRelease)
{
    const LogCapture capture;
    setHandsFree({rightShiftKeyCode, HotkeyDescriptor::shiftFlag});
    EXPECT_TRUE(messagesOf(capture).contains(QStringLiteral("免按模式快捷键设置为修饰键 ⇧(R)")));

    modifier(rightShiftKeyCode, shift, true);
    advance(1);
    EXPECT_TRUE(events.isEmpty());
    modifier(rightShiftKeyCode, shift, false);
    EXPECT_EQ(takeEvents(), QStringList({"hands-free"}));

    // Within the cool-down a tap is ignored altogether.
    advance(0.3);
    modifier(rightShiftKeyCode, shift, true);
    modifier(rightShiftKeyCode, shift, false);
    EXPECT_TRUE(takeEvents().isEmpty());

    // Shift+A is typing, not the shortcut; another Shift key is not this one.
    advance(1);
    modifier(rightShiftKeyCode, shift, true);
    keyDown(aKeyCode);
    modifier(rightShiftKeyCode, shift, false);
    modifier(56, shift, true);
    modifier(56, shift, false);
    EXPECT_TRUE(takeEvents().isEmpty());

    modifier(rightShiftKeyCode, shift, true);
    modifier(rightShiftKeyCode, shift, false);
    EXPECT_EQ(takeEvents(), QStringList({"hands-free"}));
}

TEST_F(HandsFreeShortcutTest, CombinationIsRegisteredUnderItsOwnId)
{
    setHandsFree(optionK);
    EXPECT_EQ(keyboard.registrations.value(HotkeyManager::handsFreeHotkeyID), (FakeGlobalKeyboard::Registration{40, 0x800}));
    EXPECT_EQ(logged().constLast(), QStringLiteral("免按模式快捷键已注册 ⌥ + K"));
    press(HotkeyManager::handsFreeHotkeyID);
    release(HotkeyManager::handsFreeHotkeyID);
    EXPECT_EQ(takeEvents(), QStringList({"hands-free"}));

    setHandsFree(HotkeyDescriptor::fnSpace());
    EXPECT_FALSE(keyboard.registrations.contains(HotkeyManager::handsFreeHotkeyID));
}

TEST_F(HandsFreeShortcutTest, TakenCombinationFallsBackOrIsLogged)
{
    struct Case
    {
        const char *name;
        qint32 status;
        bool trusted;
        bool canIntercept;
        bool intercepts;
        QStringList logLines;
    };
    const Case cases[] = {
        {"intercepted", -9878, true, true, true, {"系统已占用 ⌥ + K，已启用事件拦截方案作为免按模式快捷键"}},
        {"not trusted",
         -9878,
         false,
         true,
         false,
         {"辅助功能权限未开启，无法拦截系统快捷键 ⌥ + K", "无法设置免按模式快捷键 ⌥ + K"}},
        {"no interception", -9878, true, false, false, {"无法设置免按模式快捷键 ⌥ + K"}},
        {"other failure", -1, true, true, false, {"注册免按模式快捷键失败, status: -1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        keyboard.trusted = c.trusted;
        keyboard.canIntercept = c.canIntercept;
        keyboard.registrationStatus.insert({optionK.keyCode, optionK.modifierFlags}, c.status);
        const LogCapture capture;
        setHandsFree(optionK);
        QStringList lines = messagesOf(capture);
        lines.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("Fn ")); });
        EXPECT_EQ(lines, c.logLines);
        EXPECT_FALSE(keyboard.registrations.contains(HotkeyManager::handsFreeHotkeyID));
        EXPECT_EQ(keyboard.listenerCount(Road::Intercept), c.intercepts ? 1 : 0);
        setHandsFree(HotkeyDescriptor::disabled());
    }
}

TEST_F(HandsFreeShortcutTest, InterceptedCombinationTriggersOncePerPress)
{
    keyboard.registrationStatus.insert({optionK.keyCode, optionK.modifierFlags}, GlobalKeyboard::shortcutTakenStatus);
    setHandsFree(optionK);
    EXPECT_TRUE(intercepted(KeyEvent::Type::KeyDown, 40, option));
    // The repeats are kept from the application but trigger nothing more.
    EXPECT_TRUE(intercepted(KeyEvent::Type::KeyDown, 40, option, true));
    EXPECT_TRUE(intercepted(KeyEvent::Type::KeyDown, 40, option | shift));
    EXPECT_FALSE(intercepted(KeyEvent::Type::KeyDown, 40, shift));
    EXPECT_FALSE(intercepted(KeyEvent::Type::KeyUp, 40, option));
    EXPECT_EQ(takeEvents(), QStringList({"hands-free", "hands-free"}));
}

TEST_F(HandsFreeShortcutTest, PersonaShortcutsAreReplacedAsAWhole)
{
    keyboard.registrationStatus.insert({19, HotkeyDescriptor::optionFlag}, -1);
    manager->registerPersonaHotkeys({{18, 0}, {19, 1}, {20, 2}});
    clock->runDue();
    EXPECT_EQ(keyboard.registrations.value(100), (FakeGlobalKeyboard::Registration{18, 0x800}));
    EXPECT_FALSE(keyboard.registrations.contains(101));
    EXPECT_EQ(keyboard.registrations.value(102), (FakeGlobalKeyboard::Registration{20, 0x800}));
    EXPECT_EQ(logged().mid(logged().size() - 2),
              QStringList({"Failed to register persona hotkey index 1, status: -1", "Persona 快捷键已注册 2 个"}));
    press(102);
    release(102);
    press(101);
    EXPECT_EQ(takeEvents(), QStringList({"persona 2"}));

    const LogCapture capture;
    manager->registerPersonaHotkeys({});
    clock->runDue();
    EXPECT_TRUE(keyboard.registrations.isEmpty());
    EXPECT_TRUE(messagesOf(capture).isEmpty());
    press(100);
    EXPECT_TRUE(events.isEmpty());
}

TEST(PersonaHotkeyMappingTest, FollowsTheSettings)
{
    struct Case
    {
        std::optional<bool> switchEnabled;
        int personas;
        QMap<quint16, int> mapping;
    };
    const QMap<quint16, int> allNine = {{18, 0}, {19, 1}, {20, 2}, {21, 3}, {23, 4}, {22, 5}, {26, 6}, {28, 7}, {25, 8}};
    const Case cases[] = {
        {true, 11, allNine}, {std::nullopt, 9, allNine}, {true, 2, {{18, 0}, {19, 1}}}, {true, 0, {}}, {false, 11, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.personas);
        VozoZovurido settings;
        settings.personaHotkeySwitchEnabled = c.switchEnabled;
        settings.personas = QList<PersonaConfig>(c.personas);
        EXPECT_EQ(personaHotkeyMapping(settings), c.mapping);
    }
}

TEST_F(HandsFreeShortcutTest, ControlSpaceGivesTheInputSourceBack)
{
    inputSources.current = source(0, "us");
    manager->registerHotkey(controlSpace);
    press(HotkeyManager::dictationHotkeyID);
    // The system switches the source on the same keys.
    inputSources.current = source(1, "de");
    release(HotkeyManager::dictationHotkeyID);
    advance(0.07);
    EXPECT_TRUE(inputSources.selections.isEmpty());
    advance(0.02);
    EXPECT_EQ(inputSources.selections, QList<KeyboardInputSource>({source(0, "us")}));
    EXPECT_EQ(logged().constLast(), QStringLiteral("已还原键盘输入法：us"));

    // Pressed again before the restore: the pending one is dropped and the source captured anew.
    inputSources.selections.clear();
    press(HotkeyManager::dictationHotkeyID);
    release(HotkeyManager::dictationHotkeyID);
    advance(0.05);
    inputSources.current = source(1, "de");
    press(HotkeyManager::dictationHotkeyID);
    inputSources.current = source(0, "us");
    release(HotkeyManager::dictationHotkeyID);
    advance(0.1);
    EXPECT_EQ(inputSources.selections, QList<KeyboardInputSource>({source(1, "de")}));

    // Unchanged source: nothing selected.
    inputSources.selections.clear();
    press(HotkeyManager::dictationHotkeyID);
    release(HotkeyManager::dictationHotkeyID);
    advance(0.1);
    EXPECT_TRUE(inputSources.selections.isEmpty());
}

TEST_F(HandsFreeShortcutTest, InputSourceFailuresAreLogged)
{
    manager->registerHotkey(controlSpace);
    inputSources.current.reset();
    press(HotkeyManager::dictationHotkeyID);
    inputSources.current = source(1, "de");
    release(HotkeyManager::dictationHotkeyID);
    advance(0.1);
    EXPECT_TRUE(inputSources.selections.isEmpty());
    EXPECT_TRUE(logged().contains(QStringLiteral("无法读取当前键盘输入法，跳过还原")));

    inputSources.current = source(0, "us");
    inputSources.selectStatus = -3;
    press(HotkeyManager::dictationHotkeyID);
    inputSources.current = source(1, "de");
    release(HotkeyManager::dictationHotkeyID);
    advance(0.1);
    EXPECT_EQ(logged().constLast(), QStringLiteral("还原键盘输入法失败，状态码：-3"));
}

TEST_F(HandsFreeShortcutTest, FnHoldFollowsTheLastRegistration)
{
    struct Case
    {
        const char *name;
        HotkeyDescriptor lastRegistered;
        bool restores;
    };
    // The dictation coordinator unregisters the shortcut when Fn takes over; what the last
    // registration decided about the input source stays.
    const Case cases[] = {
        {"control space", controlSpace, true},
        {"command space", {49, HotkeyDescriptor::commandFlag}, false},
        {"right option alone", {61, HotkeyDescriptor::optionFlag}, false},
    };
    manager->updateFnLongPress(true, 0.1);
    clock->runDue();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        manager->registerHotkey(c.lastRegistered);
        manager->unregisterHotkey();
        inputSources.current = source(0, "us");
        inputSources.selections.clear();
        fnDown();
        advance(0.2);
        inputSources.current = source(1, "de");
        fnUp();
        advance(0.2);
        EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
        EXPECT_EQ(inputSources.selections,
                  c.restores ? QList<KeyboardInputSource>({source(0, "us")}) : QList<KeyboardInputSource>());
    }
}
