#include "platform/linux/ClipboardPasteboard.h"

#include "platform/PasteboardText.h"
#include "tests/support/RunTask.h"
#include "tests/support/desktop/ClipboardKeeper.h"

#include <QImage>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// After gtest: Xlib defines macros (None, Bool) that clash with its names.
#include <X11/Xlib.h>

using namespace std::chrono_literals;
using ReadScope = Pasteboard::ReadScope;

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

std::optional<Pasteboard::Content> read(ClipboardPasteboard &pasteboard, ReadScope scope, std::chrono::milliseconds limit = 5s)
{
    return testsupport::runTask(pasteboard.read(scope, limit));
}

QStringList typesOf(const Pasteboard::Content &content)
{
    QStringList types;
    for (const Pasteboard::ItemData &item : content) {
        for (const auto &[type, data] : item)
            types.append(type);
    }
    return types;
}

} // namespace

// What the program writes is read back as another application pastes it: the text once as UTF-8,
// every other format under its own type.
TEST(ClipboardPasteboardTest, WhatTheProgramWritesIsReadBackAsAnotherApplicationPastesIt)
{
    ClipboardPasteboard pasteboard;
    const int start = pasteboard.changeCount();
    ASSERT_TRUE(pasteboard.writeText(QStringLiteral("你好 👋🏽")));
    EXPECT_TRUE(pasteboard.holdsOwnContent());
    EXPECT_GT(pasteboard.changeCount(), start);
    const std::optional<Pasteboard::Content> text = read(pasteboard, ReadScope::Text);
    ASSERT_TRUE(text);
    EXPECT_EQ(PasteboardText::read(*text), QStringLiteral("你好 👋🏽"));

    ASSERT_TRUE(pasteboard.writeItems(
        {{{QStringLiteral("text/plain"), QByteArray("plain")}, {QStringLiteral("text/html"), QByteArray("<b>rich</b>")}}}));
    const std::optional<Pasteboard::Content> everything = read(pasteboard, ReadScope::Everything);
    ASSERT_TRUE(everything);
    EXPECT_EQ(typesOf(*everything), (QStringList{QStringLiteral("text/plain"), QStringLiteral("text/html")}));
    EXPECT_EQ(everything->front().back().second, QByteArray("<b>rich</b>"));
    EXPECT_FALSE(pasteboard.writeItems({{}})) << "nothing to write";

    pasteboard.clear();
    EXPECT_EQ(read(pasteboard, ReadScope::Everything), Pasteboard::Content()) << "an empty clipboard";
}

// Another X client taking the clipboard, as a copy in another application does, counts as a
// change as soon as the X server has handled it, and the program no longer holds its own content.
TEST(ClipboardPasteboardTest, AnotherApplicationsCopyCountsAsAChangeAtOnce)
{
    ClipboardPasteboard pasteboard;
    ASSERT_TRUE(pasteboard.writeText(QStringLiteral("ours")));
    EXPECT_TRUE(pasteboard.holdsOwnContent());
    const int afterWrite = pasteboard.changeCount();

    Display *other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
    const Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(other, window, PropertyChangeMask);
    // A copy a person makes comes after the server's clock has moved on from the program's.
    const Time owned = serverTime(other, window);
    ASSERT_TRUE(testsupport::waitFor([&] { return serverTime(other, window) > owned; }));
    XSetSelectionOwner(other, clipboard, window, CurrentTime);
    XSync(other, False);

    EXPECT_FALSE(pasteboard.holdsOwnContent());
    EXPECT_EQ(pasteboard.changeCount(), afterWrite + 1);
    XDestroyWindow(other, window);
    XCloseDisplay(other);
}

// A toolkit offers a copied picture in every format it can write, encoding it anew for each
// request: it is read once, as PNG, and nothing else is asked of its owner.
TEST(ClipboardPasteboardTest, APictureOfferedInEveryFormatIsReadOnceAsPng)
{
    ClipboardPasteboard pasteboard;
    ClipboardKeeper owner({QStringLiteral("--picture"), QStringLiteral("64x48")});
    ASSERT_TRUE(owner.waitUntilWatching());

    EXPECT_EQ(read(pasteboard, ReadScope::Text), Pasteboard::Content()) << "a picture has no text";
    EXPECT_EQ(owner.answers(), 0) << "the picture was encoded for a read of the text";

    const std::optional<Pasteboard::Content> content = read(pasteboard, ReadScope::Everything);

    ASSERT_TRUE(content);
    EXPECT_EQ(typesOf(*content), QStringList{QStringLiteral("image/png")});
    EXPECT_EQ(QImage::fromData(content->front().front().second, "PNG").size(), QSize(64, 48));
    // Qt consults its picture twice for each request it answers; a read of each format offered
    // would ask a dozen times.
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner.answers() > 0; }));
    EXPECT_LE(owner.answers(), 2) << "the picture was asked for in several formats";
}

// A program that holds the clipboard and hangs does not hold up the main thread: the read ends at
// its limit with nothing, while the event loop goes on, and reads again once the program answers.
TEST(ClipboardPasteboardTest, AHolderThatDoesNotAnswerIsGivenUpAtTheLimitWhileTheEventLoopGoesOn)
{
    ClipboardPasteboard pasteboard;
    ClipboardKeeper owner({QStringLiteral("--text"), QStringLiteral("mine")});
    ASSERT_TRUE(owner.waitUntilWatching());
    owner.stop();
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&ticks] { ++ticks; });
    ticking.start(10ms);

    EXPECT_EQ(read(pasteboard, ReadScope::Everything, 400ms), std::nullopt);

    EXPECT_GE(ticks, 10) << "the event loop stood still while the clipboard was read";
    owner.resume();
    const std::optional<Pasteboard::Content> content = read(pasteboard, ReadScope::Text);
    ASSERT_TRUE(content);
    EXPECT_EQ(PasteboardText::read(*content), QStringLiteral("mine"));
}
