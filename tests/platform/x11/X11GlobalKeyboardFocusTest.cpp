#include "platform/linux/X11GlobalKeyboard.h"

#include "tests/support/RunTask.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Qt hears that the keyboard focus has left its window only a moment after the X server moved
// it. A key pressed right after the move goes to another application, so the global monitors
// must hear it, whatever Qt still believes.
TEST(X11GlobalKeyboardFocusTest, TheGlobalMonitorHearsAKeyPressedRightAfterTheFocusLeftOurWindow)
{
    Display *other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    QWindow window;
    window.resize(200, 100);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(testsupport::waitFor([&] { return QGuiApplication::focusWindow() == &window; }));
    X11GlobalKeyboard keyboard;
    QList<KeyEvent> all;
    QList<KeyEvent> global;
    bool qtStillFocused = false;
    const auto listener = keyboard.listen(KeyEvent::Types(KeyEvent::Type::KeyDown) | KeyEvent::Type::KeyUp,
                                          [&](const KeyEvent &event) {
                                              all << event;
                                              qtStillFocused = qtStillFocused || QGuiApplication::focusWindow();
                                          });
    const auto monitor = keyboard.monitorGlobally(KeyEvent::Types(KeyEvent::Type::KeyDown) | KeyEvent::Type::KeyUp,
                                                  [&](const KeyEvent &event) { global << event; });
    ASSERT_TRUE(listener && monitor);

    XSetInputFocus(other, DefaultRootWindow(other), RevertToPointerRoot, CurrentTime);
    const KeyCode key = XKeysymToKeycode(other, XK_b);
    XTestFakeKeyEvent(other, key, True, CurrentTime);
    XTestFakeKeyEvent(other, key, False, CurrentTime);
    XSync(other, False);
    XCloseDisplay(other);

    ASSERT_TRUE(testsupport::waitFor([&] { return all.size() == 2; }));
    EXPECT_TRUE(qtStillFocused) << "Qt had already let go of the focus: the case proves nothing";
    EXPECT_EQ(global.size(), 2);
}

} // namespace
