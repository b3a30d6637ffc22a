#include "platform/linux/ClipboardPasteboard.h"

#include "tests/support/RunTask.h"

#include <QTest>

#include <gtest/gtest.h>

// After gtest: Xlib defines macros (None, Bool) that clash with its names.
#include <X11/Xlib.h>

namespace {

// The X server's time now, in milliseconds: the stamp of a property change on `window`.
Time serverTime(Display *display, Window window)
{
    const Atom stamp = XInternAtom(display, "VENDRAL_TIME_STAMP", False);
    XChangeProperty(display, window, stamp, stamp, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display, window, PropertyChangeMask, &event);
    return event.xproperty.time;
}

} // namespace

// Another X client taking the clipboard, as a copy in another application does, counts as a
// change once the event loop has delivered it; from the moment the X server has handled it, the
// program no longer holds its own content.
TEST(ClipboardPasteboardOwnerTest, AnotherApplicationsCopyCountsAsAChange)
{
    ClipboardPasteboard pasteboard;
    ASSERT_TRUE(pasteboard.writeText(QStringLiteral("ours")));
    EXPECT_TRUE(pasteboard.holdsOwnContent());
    const int afterWrite = pasteboard.changeCount();

    Display *other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
    // Qt asks the server for the selection on its own connection; the other client takes it only
    // once the server has made our window its owner, or the two requests could arrive the other
    // way round.
    ASSERT_TRUE(testsupport::waitFor([&] { return XGetSelectionOwner(other, clipboard) != None; }));
    const Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(other, window, PropertyChangeMask);
    // Qt ignores a clear stamped with the very millisecond it took the clipboard: the copy comes
    // once the server's clock has moved on, as any copy a person makes does.
    const Time owned = serverTime(other, window);
    ASSERT_TRUE(testsupport::waitFor([&] { return serverTime(other, window) > owned; }));
    XSetSelectionOwner(other, clipboard, window, CurrentTime);
    XSync(other, False);
    EXPECT_FALSE(pasteboard.holdsOwnContent());

    EXPECT_TRUE(testsupport::waitFor([&] { return pasteboard.changeCount() > afterWrite; }));
    XDestroyWindow(other, window);
    XCloseDisplay(other);
}
