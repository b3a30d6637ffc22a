#include "tests/input/HotkeyFixture.h"

#include <functional>

namespace {

struct FnGestureTest : HotkeyFixture
{
    // As the dictation coordinator sets it up: double tap on with 0.4 s, hands-free on Fn + Space.
    void setUp(bool longPress, double holdDelay, HotkeyDescriptor handsFree = HotkeyDescriptor::fnSpace())
    {
        manager->updateFnLongPress(longPress, holdDelay);
        manager->updateFnDoubleTap(true, 0.4);
        manager->updateHandsFreeHotkey(handsFree);
        clock->runDue();
    }
};

} // namespace

TEST_F(FnGestureTest, HoldPastTheDelayIsTheDictationShortcut)
{
    struct Case
    {
        double delaySetting;
        // The hold is recognised this long after Fn went down.
        double effectiveDelay;
    };
    // A delay below 0.1 s is raised to 0.1 s.
    for (const Case &c : {Case{0.3, 0.3}, Case{0.01, 0.1}}) {
        SCOPED_TRACE(c.delaySetting);
        setUp(true, c.delaySetting);
        fnDown();
        advance(c.effectiveDelay - 0.01);
        EXPECT_TRUE(events.isEmpty());
        advance(0.02);
        EXPECT_EQ(takeEvents(), QStringList({"down"}));
        advance(0.5);
        fnUp();
        EXPECT_TRUE(events.isEmpty()) << "the release is confirmed after a pause";
        advance(0.03);
        EXPECT_EQ(takeEvents(), QStringList({"up"}));

        // Released (the release being confirmed 0.02 s later) before the delay: nothing.
        fnTap(c.effectiveDelay - 0.04);
        advance(1);
        EXPECT_TRUE(events.isEmpty()) << events.join(',').toStdString();
        takeEvents();
        advance(1);
    }
}

// The press is told at once, so that the microphone can open while the hold is pending; a press
// that ends before its hold is recognised (a tap, a combination) is told too, a recognised one not.
TEST_F(FnGestureTest, APendingHoldIsToldAtThePressAndWhenItComesToNothing)
{
    setUp(true, 0.3);
    manager->onHoldPending = [this] { events.append(QStringLiteral("pending")); };
    manager->onHoldDropped = [this] { events.append(QStringLiteral("dropped")); };
    fnDown();
    EXPECT_EQ(takeEvents(), QStringList({"pending"}));
    advance(0.4);
    fnUp();
    advance(0.05);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));

    fnTap(0.1);
    advance(1);
    EXPECT_EQ(takeEvents(), QStringList({"pending", "dropped"}));

    fnDown();
    keyDown(aKeyCode);
    EXPECT_EQ(takeEvents(), QStringList({"pending", "dropped"}));
    advance(0.5);
    fnUp();
    advance(1);
    EXPECT_TRUE(takeEvents().isEmpty());
}

// While a shortcut is being recorded or the shortcut is muted, a hold opens nothing; a hold told
// before the gate closed is dropped when its key-down is. Either way the hold ends: the microphone
// opened for it must not stay open for the next dictation.
TEST_F(FnGestureTest, APendingHoldPassesTheGateOfItsKeyDown)
{
    struct Case
    {
        const char *name;
        std::function<void(HotkeyManager &)> beforePress;
        std::function<void(HotkeyManager &)> whilePending;
        QStringList expected;
    };
    const auto captureOn = [](HotkeyManager &manager) { manager.setDictationShortcutCaptureActive(true); };
    const auto nothing = [](HotkeyManager &) {};
    const Case cases[] = {
        {"capturing a shortcut", captureOn, nothing, {}},
        {"muted", [](HotkeyManager &manager) { manager.suppressDictationShortcut(1); }, nothing, {}},
        {"capture begins while pending", nothing, captureOn, {"pending", "dropped"}},
    };
    setUp(true, 0.3);
    manager->onHoldPending = [this] { events.append(QStringLiteral("pending")); };
    manager->onHoldDropped = [this] { events.append(QStringLiteral("dropped")); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.beforePress(*manager);
        fnDown();
        c.whilePending(*manager);
        advance(0.5);
        fnUp();
        advance(0.05);
        EXPECT_EQ(takeEvents(), c.expected);
        manager->setDictationShortcutCaptureActive(false);
        advance(2);
    }
}

TEST_F(FnGestureTest, ShortTapThresholdFollowsTheDoubleTapInterval)
{
    struct Case
    {
        double interval;
        double threshold;
    };
    // With the hands-free shortcut on a single Fn tap and double tap off, a short tap fires at
    // once at its release, and a longer one does nothing.
    manager->updateHandsFreeHotkey(HotkeyDescriptor::fnKey());
    for (const Case &c : {Case{0.4, 0.18}, Case{0.3, 0.18}, Case{1.0, 0.45}, Case{0.1, 0.1}}) {
        SCOPED_TRACE(c.interval);
        manager->updateFnDoubleTap(false, c.interval);
        clock->runDue();
        fnTap(c.threshold - 0.005);
        EXPECT_EQ(takeEvents(), QStringList({"hands-free"}));
        advance(1);
        fnTap(c.threshold + 0.005);
        EXPECT_TRUE(takeEvents().isEmpty());
        advance(1);
    }
}

TEST_F(FnGestureTest, TwoShortTapsAreADoubleTap)
{
    setUp(true, 0.3);
    fnTap(0.1, 0.1);
    fnTap(0.1);
    EXPECT_EQ(takeEvents(), QStringList({"double tap"}));
    // A third tap right after starts a new first tap.
    fnTap(0.1);
    EXPECT_TRUE(takeEvents().isEmpty());
    advance(1);

    // A tap that is not short never counts towards a double tap.
    fnTap(0.25, 0.05);
    fnTap(0.1, 0.05);
    EXPECT_TRUE(takeEvents().isEmpty());
    fnTap(0.1);
    EXPECT_EQ(takeEvents(), QStringList({"double tap"}));
    advance(1);

    // Second release later than the interval after the first: two first taps.
    fnTap(0.1, 0.35);
    fnTap(0.1);
    EXPECT_TRUE(takeEvents().isEmpty());
}

TEST_F(FnGestureTest, FnWithSpaceIsTheHandsFreeShortcutOncePerPress)
{
    setUp(false, 0.1);
    fnDown();
    keyDown(spaceKeyCode);
    keyDown(spaceKeyCode, true);
    keyDown(spaceKeyCode);
    advance(0.05);
    fnUp();
    advance(0.05);
    EXPECT_EQ(takeEvents(), QStringList({"hands-free"}));
    // That press counted as no tap: a short tap now is a first tap, not a second.
    fnTap(0.1);
    EXPECT_TRUE(takeEvents().isEmpty());
    advance(1);

    // Switched off, Fn + Space reports nothing, and its press is still no tap.
    manager->updateHandsFreeHotkey(HotkeyDescriptor::disabled());
    clock->runDue();
    fnTap(0.1);
    fnDown();
    keyDown(spaceKeyCode);
    fnUp();
    advance(0.05);
    EXPECT_TRUE(takeEvents().isEmpty());
}

TEST_F(FnGestureTest, SingleTapWaitsForASecondOne)
{
    setUp(false, 0.1, HotkeyDescriptor::fnKey());
    fnTap(0.1, 0);
    advance(0.35);
    EXPECT_TRUE(events.isEmpty());
    advance(0.1);
    EXPECT_EQ(takeEvents(), QStringList({"hands-free"}));

    struct Case
    {
        const char *name;
        std::function<void()> after;
        QStringList events;
    };
    const Case cases[] = {
        {"second tap", [this] { fnTap(0.1); }, {"double tap"}},
        {"hold begun within the interval", [this] { fnDown(); }, {}},
        {"combination",
         [this] {
             fnDown();
             keyDown(aKeyCode);
             fnUp();
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fnTap(0.1, 0.1);
        c.after();
        advance(1);
        EXPECT_EQ(takeEvents(), c.events);
        fnUp();
        advance(1);
        takeEvents();
    }
}

TEST_F(FnGestureTest, CombinationCancelsEveryGestureOfThePress)
{
    setUp(true, 0.3, HotkeyDescriptor::fnKey());
    fnDown();
    keyDown(aKeyCode);
    advance(0.5);
    fnUp();
    advance(1);
    EXPECT_TRUE(takeEvents().isEmpty());

    // A hold already recognised stays so: its release still ends it.
    fnDown();
    advance(0.4);
    keyDown(aKeyCode);
    fnUp();
    advance(0.05);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
}

TEST_F(FnGestureTest, ReleaseSeenWhileFnIsStillDownIsIgnored)
{
    setUp(true, 0.1);
    fnDown();
    advance(0.2);
    // The flags say Fn is up; the live state, read 0.02 s later, says it is down.
    send(Road::GlobalMonitor, KeyEvent::Type::FlagsChanged, fnKeyCode, 0);
    advance(0.5);
    EXPECT_EQ(takeEvents(), QStringList({"down"}));
    fnUp();
    advance(0.05);
    EXPECT_EQ(takeEvents(), QStringList({"up"}));
}

TEST_F(FnGestureTest, RemovingTheListenersEndsAHeldDictation)
{
    setUp(true, 0.1, HotkeyDescriptor::disabled());
    fnDown();
    advance(0.2);
    manager->updateFnDoubleTap(false, 0.4);
    manager->updateFnLongPress(false, 0.1);
    clock->runDue();
    EXPECT_EQ(keyboard.listenerCount(Road::GlobalMonitor), 0);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
    EXPECT_EQ(logged().constLast(), QStringLiteral("Fn 手势监听已关闭"));
}

TEST_F(FnGestureTest, KeyDownDroppedByTheGateHasNoKeyUp)
{
    setUp(true, 0.1);
    manager->setDictationShortcutCaptureActive(true);
    fnDown();
    advance(0.2);
    manager->setDictationShortcutCaptureActive(false);
    advance(0.1);
    fnUp();
    advance(0.05);
    EXPECT_TRUE(takeEvents().isEmpty());
}

TEST_F(FnGestureTest, ListenersFollowTheGesturesAndTrust)
{
    EXPECT_EQ(keyboard.listenerCount(Road::GlobalMonitor), 0);
    EXPECT_EQ(logged(), QStringList({"Fn 手势监听已关闭"}));

    keyboard.trusted = false;
    advance(2.1);
    setUp(true, 0.1);
    EXPECT_EQ(keyboard.listenerCount(Road::GlobalMonitor), 1);
    EXPECT_EQ(keyboard.listenerCount(Road::LocalMonitor), 1);
    EXPECT_TRUE(logged().contains(QStringLiteral("当前无辅助功能权限，尝试启用 Local 模式")));
    EXPECT_TRUE(logged().contains(QStringLiteral("Fn 监听器刷新完毕 (Global: true, Local: true)")));

    // Regained trust installs them anew; a dictation held through it ends.
    fnDown();
    advance(0.2);
    const LogCapture regained;
    keyboard.trusted = true;
    advance(2);
    EXPECT_EQ(takeEvents(), QStringList({"down", "up"}));
    EXPECT_EQ(keyboard.listenerCount(Road::GlobalMonitor), 1);
    EXPECT_EQ(messagesOf(regained),
              QStringList({"辅助功能权限已授予，升级为全功能监听", "Fn 手势监听已重置", "Fn 手势监听已重置",
                           "Fn 监听器刷新完毕 (Global: true, Local: true)"}));
}
