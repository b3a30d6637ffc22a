#include "platform/linux/X11GlobalKeyboard.h"
#include "tests/platform/X11TestKeys.h"
#include "tests/support/RunTask.h"
#include "tests/support/TestEnvironment.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

// Xlib's event-type macros would hide Qt's event types.
#undef KeyPress
#undef KeyRelease

namespace {

constexpr quint32 shiftFlag = 1u << 17;
constexpr quint32 controlFlag = 1u << 18;
constexpr quint32 optionFlag = 1u << 19;
constexpr quint32 commandFlag = 1u << 20;
constexpr quint32 fnFlag = 1u << 23;

constexpr quint32 shiftMask = 0x200;
constexpr quint32 optionMask = 0x800;
constexpr quint32 controlMask = 0x1000;

constexpr quint32 keyA = 0;
constexpr quint32 keyK = 40;
constexpr quint32 keyF5 = 96;
constexpr quint32 keyF6 = 97;

using Type = KeyEvent::Type;
const KeyEvent::Types allTypes = KeyEvent::Types(Type::KeyDown) | Type::KeyUp | Type::FlagsChanged;

KeyEvent keyEvent(Type type, quint16 keyCode, quint32 flags, bool isAutoRepeat = false, bool isSynthetic = true)
{
    KeyEvent event;
    event.type = type;
    event.keyCode = keyCode;
    event.modifierFlags = flags;
    event.isAutoRepeat = isAutoRepeat;
    event.isSynthetic = isSynthetic;
    return event;
}

QList<quint32> idsOf(const QSignalSpy &spy)
{
    QList<quint32> ids;
    for (const QList<QVariant> &arguments : spy)
        ids << arguments.value(0).toUInt();
    return ids;
}

// The events without their timestamps, which the tests do not predict.
QList<KeyEvent> withoutTimes(QList<KeyEvent> events)
{
    for (KeyEvent &event : events)
        event.timestamp = 0;
    return events;
}

} // namespace

TEST(X11GlobalKeyboardTest, AHeldShortcutReportsOnePressAndOneReleaseWhateverLocksAreOn)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    X11TestKeys keys;
    ASSERT_TRUE(keys.isValid());
    X11GlobalKeyboard keyboard;
    ASSERT_TRUE(keyboard.isTrusted());
    ASSERT_EQ(keyboard.registerShortcut(5, keyK, controlMask | shiftMask), GlobalKeyboard::successStatus);
    const unsigned int repeatInterval = 10;
    keys.setAutoRepeat(repeatInterval, repeatInterval);
    QSignalSpy pressed(&keyboard, &GlobalKeyboard::shortcutPressed);
    QSignalSpy released(&keyboard, &GlobalKeyboard::shortcutReleased);

    const struct
    {
        const char *name;
        unsigned int locks;
    } cases[] = {{"no lock", 0}, {"Caps Lock", LockMask}, {"Num Lock", keys.numLockMask()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pressed.clear();
        released.clear();
        keys.lockModifiers(c.locks, true);
        // Control+K without Shift is not the shortcut.
        keys.press(XK_Control_L);
        keys.press(XK_k);
        keys.release(XK_k);
        // The shortcut, held while the server repeats the key.
        keys.press(XK_Shift_L);
        keys.press(XK_k);
        ASSERT_TRUE(testsupport::waitFor([&] { return !pressed.isEmpty(); }));
        const unsigned long pressedAt = keys.serverTime();
        ASSERT_TRUE(testsupport::waitFor([&] { return keys.serverTime() > pressedAt + 10 * repeatInterval; }));
        keys.release(XK_k);
        keys.release(XK_Shift_L);
        keys.release(XK_Control_L);
        keys.lockModifiers(c.locks, false);
        ASSERT_TRUE(testsupport::waitFor([&] { return !released.isEmpty(); }));
        EXPECT_EQ(idsOf(pressed), QList<quint32>{5});
        EXPECT_EQ(idsOf(released), QList<quint32>{5});
    }
}

TEST(X11GlobalKeyboardTest, ACombinationAnotherClientHoldsIsTakenUntilItLetsGo)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    X11TestKeys other;
    ASSERT_TRUE(other.isValid());
    X11GlobalKeyboard keyboard;

    ASSERT_EQ(other.grab(XK_F5, Mod1Mask), Success);
    EXPECT_EQ(keyboard.registerShortcut(1, keyF5, optionMask), GlobalKeyboard::shortcutTakenStatus);
    other.ungrab(XK_F5, Mod1Mask);
    ASSERT_EQ(keyboard.registerShortcut(1, keyF5, optionMask), GlobalKeyboard::successStatus);

    // Ours now: the other client is refused, and so is a second id of ours for it.
    EXPECT_EQ(other.grab(XK_F5, Mod1Mask), BadAccess);
    EXPECT_EQ(keyboard.registerShortcut(2, keyF5, optionMask), GlobalKeyboard::shortcutTakenStatus);

    // Registering the id again moves it to the new combination and frees the old one.
    ASSERT_EQ(keyboard.registerShortcut(1, keyF6, optionMask), GlobalKeyboard::successStatus);
    EXPECT_EQ(other.grab(XK_F5, Mod1Mask), Success);
    other.ungrab(XK_F5, Mod1Mask);
    EXPECT_EQ(other.grab(XK_F6, Mod1Mask), BadAccess);

    // Unregistering frees it as soon as the call returns.
    keyboard.unregisterShortcut(1);
    EXPECT_EQ(other.grab(XK_F6, Mod1Mask), Success);
    other.ungrab(XK_F6, Mod1Mask);

    EXPECT_EQ(keyboard.registerShortcut(3, 62, controlMask), X11GlobalKeyboard::unknownKeyStatus);
}

TEST(X11GlobalKeyboardTest, DestroyingTheKeyboardReleasesItsShortcuts)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    X11TestKeys other;
    ASSERT_TRUE(other.isValid());
    {
        X11GlobalKeyboard keyboard;
        ASSERT_EQ(keyboard.registerShortcut(1, keyF5, optionMask), GlobalKeyboard::successStatus);
    }
    EXPECT_EQ(other.grab(XK_F5, Mod1Mask), Success);
    other.ungrab(XK_F5, Mod1Mask);
}

TEST(X11GlobalKeyboardTest, ListenersSeeSyntheticKeysWithTheirFlags)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    X11TestKeys keys;
    ASSERT_TRUE(keys.isValid());
    X11GlobalKeyboard keyboard;
    QList<KeyEvent> all;
    QList<KeyEvent> downs;
    QList<KeyEvent> global;
    const auto listener = keyboard.listen(allTypes, [&](const KeyEvent &event) { all << event; });
    const auto downListener = keyboard.listen(Type::KeyDown, [&](const KeyEvent &event) { downs << event; });
    const auto globalMonitor = keyboard.monitorGlobally(allTypes, [&](const KeyEvent &event) { global << event; });
    ASSERT_TRUE(listener && downListener && globalMonitor);
    EXPECT_EQ(keyboard.intercept(allTypes, [](const KeyEvent &) { return true; }), nullptr);

    keys.press(XK_Shift_L);
    keys.press(XK_a);
    keys.press(XK_a);
    keys.release(XK_a);
    keys.release(XK_Shift_L);
    keys.press(XK_Control_R);
    keys.press(XK_space);
    keys.release(XK_space);
    keys.release(XK_Control_R);
    const QList<KeyEvent> expected{
        keyEvent(Type::FlagsChanged, 56, shiftFlag),
        keyEvent(Type::KeyDown, keyA, shiftFlag),
        keyEvent(Type::KeyDown, keyA, shiftFlag, true),
        keyEvent(Type::KeyUp, keyA, shiftFlag),
        keyEvent(Type::FlagsChanged, 56, 0),
        keyEvent(Type::FlagsChanged, 63, fnFlag),
        keyEvent(Type::KeyDown, 49, fnFlag),
        keyEvent(Type::KeyUp, 49, fnFlag),
        keyEvent(Type::FlagsChanged, 63, 0),
    };
    ASSERT_TRUE(testsupport::waitFor([&] { return all.size() >= expected.size(); }));
    EXPECT_EQ(withoutTimes(all), expected);
    EXPECT_GT(all.first().timestamp, 0);
    EXPECT_LE(all.first().timestamp, all.last().timestamp);
    // No window of ours has the focus, so the global monitor sees them all.
    EXPECT_EQ(global, all);
    EXPECT_EQ(withoutTimes(downs), (QList<KeyEvent>{expected[1], expected[2], expected[6]}));
}

TEST(X11GlobalKeyboardTest, TheGlobalMonitorIsSilentWhileAWindowOfOursHasTheFocus)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    X11TestKeys keys;
    ASSERT_TRUE(keys.isValid());
    X11GlobalKeyboard keyboard;
    QWindow window;
    window.show();
    window.requestActivate();
    ASSERT_TRUE(testsupport::waitFor([&] { return QGuiApplication::focusWindow() == &window; }));
    QList<KeyEvent> all;
    QList<KeyEvent> global;
    const auto listener = keyboard.listen(allTypes, [&](const KeyEvent &event) { all << event; });
    const auto globalMonitor = keyboard.monitorGlobally(allTypes, [&](const KeyEvent &event) { global << event; });

    keys.press(XK_b);
    keys.release(XK_b);
    ASSERT_TRUE(testsupport::waitFor([&] { return all.size() == 2; }));
    EXPECT_TRUE(global.isEmpty());
}

TEST(X11GlobalKeyboardTest, LiveModifierFlagsShowRightCtrlAsFn)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    X11TestKeys keys;
    ASSERT_TRUE(keys.isValid());
    X11GlobalKeyboard keyboard;
    const struct
    {
        const char *name;
        QList<unsigned long> held;
        quint32 flags;
    } cases[] = {
        {"Right Ctrl", {XK_Control_R}, fnFlag},
        {"left Ctrl", {XK_Control_L}, controlFlag},
        {"both Ctrl keys", {XK_Control_L, XK_Control_R}, controlFlag | fnFlag},
        {"right Shift and left Super", {XK_Shift_R, XK_Super_L}, shiftFlag | commandFlag},
        {"right Alt and a letter", {XK_Alt_R, XK_x}, optionFlag},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const unsigned long keysym : c.held)
            keys.press(keysym);
        EXPECT_TRUE(testsupport::waitFor([&] { return keyboard.liveModifierFlags() == c.flags; }))
            << keyboard.liveModifierFlags();
        for (const unsigned long keysym : c.held)
            keys.release(keysym);
        EXPECT_TRUE(testsupport::waitFor([&] { return keyboard.liveModifierFlags() == 0; }));
    }
}

TEST(X11GlobalKeyboardTest, TranslatesTheProgramsOwnKeyEvents)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    X11TestKeys keys;
    ASSERT_TRUE(keys.isValid());
    X11GlobalKeyboard keyboard;
    const struct
    {
        const char *name;
        QEvent::Type type;
        unsigned long keysym;
        unsigned int state;
        bool isAutoRepeat;
        std::optional<KeyEvent> expected;
    } cases[] = {
        {"Shift+A", QEvent::KeyPress, XK_a, ShiftMask, false, keyEvent(Type::KeyDown, keyA, shiftFlag, false, false)},
        {"repeated A", QEvent::KeyPress, XK_a, 0, true, keyEvent(Type::KeyDown, keyA, 0, true, false)},
        {"Super+Alt+K up", QEvent::KeyRelease, XK_k, Mod4Mask | Mod1Mask | Mod2Mask, false,
         keyEvent(Type::KeyUp, keyK, commandFlag | optionFlag, false, false)},
        {"Ctrl+Space", QEvent::KeyPress, XK_space, ControlMask, false, keyEvent(Type::KeyDown, 49, controlFlag, false, false)},
        {"left Super down", QEvent::KeyPress, XK_Super_L, 0, false, keyEvent(Type::FlagsChanged, 55, commandFlag, false, false)},
        {"Right Ctrl down", QEvent::KeyPress, XK_Control_R, 0, false, keyEvent(Type::FlagsChanged, 63, fnFlag, false, false)},
        // The state is the one before the release, which still has the key's own Control.
        {"Right Ctrl up", QEvent::KeyRelease, XK_Control_R, ControlMask, false,
         keyEvent(Type::FlagsChanged, 63, 0, false, false)},
        {"no key", QEvent::KeyPress, NoSymbol, 0, false, std::nullopt},
        {"a key without a name here", QEvent::KeyPress, XK_Pause, 0, false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const quint32 scanCode = c.keysym == NoSymbol ? 0 : keys.xKeyCodeOf(c.keysym);
        QKeyEvent event(c.type, Qt::Key_unknown, Qt::NoModifier, scanCode, 0, c.state, QString(), c.isAutoRepeat);
        event.setTimestamp(2500);
        std::optional<KeyEvent> translated = keyboard.keyEventOf(event);
        if (c.expected) {
            ASSERT_TRUE(translated);
            EXPECT_EQ(translated->timestamp, 2.5);
            translated->timestamp = 0;
        }
        EXPECT_EQ(translated, c.expected);
    }

    // While Right Ctrl is held, the state's Control is the Fn key's.
    keys.press(XK_Control_R);
    ASSERT_TRUE(testsupport::waitFor([&] { return keyboard.liveModifierFlags() == fnFlag; }));
    const QKeyEvent withFn(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, keys.xKeyCodeOf(XK_a), 0, ControlMask);
    EXPECT_EQ(keyboard.keyEventOf(withFn)->modifierFlags, fnFlag);
}

TEST(X11GlobalKeyboardTest, TheLocalMonitorSeesKeyEventsSentToOurWindows)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    X11TestKeys keys;
    ASSERT_TRUE(keys.isValid());
    X11GlobalKeyboard keyboard;
    QWindow window;
    QObject notAWindow;
    QList<KeyEvent> seen;
    auto monitor = keyboard.monitorLocally(KeyEvent::Types(Type::KeyDown) | Type::FlagsChanged,
                                           [&](const KeyEvent &event) { seen << event; });
    ASSERT_TRUE(monitor);
    const quint32 a = keys.xKeyCodeOf(XK_a);
    const quint32 rightCtrl = keys.xKeyCodeOf(XK_Control_R);
    const auto send = [&](QObject *receiver, QEvent::Type type, quint32 scanCode, bool isAutoRepeat = false) {
        QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, scanCode, 0, 0, QString(), isAutoRepeat);
        QCoreApplication::sendEvent(receiver, &event);
    };

    send(&window, QEvent::KeyPress, rightCtrl);
    send(&window, QEvent::KeyPress, a);
    send(&window, QEvent::KeyPress, a, true);
    send(&window, QEvent::KeyRelease, a);
    send(&notAWindow, QEvent::KeyPress, a);
    EXPECT_EQ(withoutTimes(seen),
              (QList<KeyEvent>{keyEvent(Type::FlagsChanged, 63, fnFlag, false, false),
                               keyEvent(Type::KeyDown, keyA, 0, false, false), keyEvent(Type::KeyDown, keyA, 0, true, false)}));

    seen.clear();
    monitor.reset();
    send(&window, QEvent::KeyPress, a);
    EXPECT_TRUE(seen.isEmpty());
}

TEST(X11GlobalKeyboardTest, WithoutAnXServerEverythingFails)
{
    TestEnvironment environment;
    environment.setVariable("DISPLAY", ":9999");
    X11GlobalKeyboard keyboard;
    EXPECT_FALSE(keyboard.isTrusted());
    EXPECT_EQ(keyboard.registerShortcut(1, keyF5, optionMask), X11GlobalKeyboard::noDisplayStatus);
    keyboard.unregisterShortcut(1);
    const auto observer = [](const KeyEvent &) {};
    EXPECT_EQ(keyboard.listen(allTypes, observer), nullptr);
    EXPECT_EQ(keyboard.monitorGlobally(allTypes, observer), nullptr);
    EXPECT_EQ(keyboard.monitorLocally(allTypes, observer), nullptr);
    EXPECT_EQ(keyboard.liveModifierFlags(), 0u);
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0);
    EXPECT_EQ(keyboard.keyEventOf(event), std::nullopt);
}
