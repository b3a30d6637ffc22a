#include "ui/overlays/HandsFreeToastController.h"

#include "tests/support/RunTask.h"

#include "ui/overlays/HandsFreeResultToastContent.h"
#include "ui/overlays/HandsFreeToastButton.h"
#include "ui/overlays/HandsFreeToastContent.h"
#include "ui/overlays/HandsFreeToastHostView.h"
#include "ui/overlays/HandsFreeToastLabel.h"
#include "ui/overlays/OverlayPanel.h"
#include "ui/overlays/OverlayScreens.h"
#include "ui/widgets/ManualTimerSource.h"

#include "platform/testing/FakeOverlayWindows.h"
#include "platform/testing/FakeScreenLayout.h"
#include "platform/testing/InMemoryPasteboard.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const HandsFreeToastStyle generic = HandsFreeToastStyle::generic;
const HandsFreeToastStyle result = HandsFreeToastStyle::result;

QString repeated(const QString &sentence, int times)
{
    QStringList parts;
    for (int i = 0; i < times; ++i)
        parts.append(sentence);
    return parts.join(QLatin1Char(' '));
}

const QString longText = repeated(QStringLiteral("The quick brown fox jumps over the lazy dog."), 30);

class HandsFreeToastControllerTest : public testing::Test
{
protected:
    FakeScreenLayout layout;
    OverlayScreens screens{layout};
    FakeOverlayWindows windows;
    InMemoryPasteboard pasteboard;
    ManualTimerSource timers;
    std::optional<QRectF> capsule;
    HandsFreeToastController toast{screens, windows, pasteboard, timers, [this] { return capsule; }};
    int dismissCalls = 0;

    std::function<void()> countDismissals()
    {
        return [this] { ++dismissCalls; };
    }
    void showCard(HandsFreeToastStyle style, const QString &text, double autoHideAfter = 0)
    {
        toast.show(style, text, QStringLiteral("Title"), countDismissals(), autoHideAfter);
    }
    bool isShown() const { return toast.panel() && toast.panel()->isVisible(); }
    [[nodiscard]] bool waitUntilHidden() const
    {
        return testsupport::waitFor([this] { return !isShown(); });
    }
    // Runs the calls queued on the event loop, for checks that nothing happens.
    static void runQueuedCalls() { QCoreApplication::processEvents(); }
    QRectF frame() const { return toast.panel()->frameOnScreen(); }

    HandsFreeToastButton *copyButton() const
    {
        const HandsFreeToastHostView *host = toast.hostView();
        return host->resultCard() ? host->resultCard()->copyButton() : host->genericCard()->copyButton();
    }
    HandsFreeToastButton *closeButton() const
    {
        const HandsFreeToastHostView *host = toast.hostView();
        return host->resultCard() ? host->resultCard()->closeButton() : host->genericCard()->closeButton();
    }
};

TEST_F(HandsFreeToastControllerTest, ShowsTheCardOverTheCapsuleOrWhereTheCapsuleWouldAppear)
{
    struct Case
    {
        const char *name;
        HandsFreeToastStyle style;
        std::optional<QRectF> capsule;
        QRectF frame;
    };
    const Case cases[] = {
        {"capsule hidden", generic, std::nullopt, QRectF(540, 70, 360, 132)},
        {"capsule shown", generic, QRectF(600, 70, 240, 110), QRectF(540, 70, 360, 132)},
        {"capsule elsewhere", generic, QRectF(100, 300, 240, 110), QRectF(40, 300, 360, 132)},
        {"result card", result, std::nullopt, QRectF(572, 70, 296, 160)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        capsule = c.capsule;
        showCard(c.style, QStringLiteral("Hello"));
        EXPECT_TRUE(isShown());
        EXPECT_EQ(frame(), c.frame);
        EXPECT_EQ(toast.hostView()->style(), c.style);
    }
}

TEST_F(HandsFreeToastControllerTest, TheCompactCardGrowsWithItsTextUpToSixLines)
{
    auto heightFor = [this](const QString &text) {
        showCard(generic, text);
        EXPECT_EQ(frame().width(), 360);
        return frame().height();
    };
    EXPECT_EQ(heightFor(QStringLiteral("Hot words: Vendral")), 132);
    const qreal threeLines = heightFor(QStringLiteral("one\ntwo\nthree"));
    const qreal sixLines = heightFor(QStringLiteral("1\n2\n3\n4\n5\n6"));
    EXPECT_GT(sixLines, threeLines);
    EXPECT_EQ(heightFor(longText), sixLines);

    const QStringList shown = toast.hostView()->genericCard()->textLabel()->shownLines();
    EXPECT_EQ(shown.size(), 6);
    EXPECT_TRUE(shown.last().endsWith(QStringLiteral("\u2026"))) << shown.last().toStdString();
}

TEST_F(HandsFreeToastControllerTest, TheResultCardKeepsItsSizeAndShowsOneLine)
{
    for (const QString &text : {QStringLiteral("Short"), longText}) {
        showCard(result, text);
        EXPECT_EQ(frame().size(), QSizeF(296, 160));
        const QStringList shown = toast.hostView()->resultCard()->textLabel()->shownLines();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().endsWith(QStringLiteral("\u2026")), text == longText) << shown.first().toStdString();
    }
}

TEST_F(HandsFreeToastControllerTest, DismissingRunsTheHandlerOnlyWhenAskedAndOnlyOnce)
{
    showCard(generic, QStringLiteral("a"));
    const OverlayPanel *panel = toast.panel();
    toast.dismiss(true);
    EXPECT_FALSE(isShown());
    EXPECT_EQ(dismissCalls, 1);
    toast.dismiss(true);
    EXPECT_EQ(dismissCalls, 1);

    showCard(generic, QStringLiteral("b"));
    EXPECT_EQ(toast.panel(), panel) << "the panel is kept for the next show";
    toast.dismiss(false);
    EXPECT_FALSE(isShown());
    toast.dismiss(true);
    EXPECT_EQ(dismissCalls, 1) << "a handler dismissed without notification is dropped";
}

TEST_F(HandsFreeToastControllerTest, ANewCardDropsThePreviousHandlerUnrun)
{
    int firstCalls = 0;
    toast.show(
        generic, QStringLiteral("first"), QStringLiteral("Title"), [&firstCalls] { ++firstCalls; }, 0);
    showCard(result, QStringLiteral("second"));
    toast.dismiss(true);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(dismissCalls, 1);
}

TEST_F(HandsFreeToastControllerTest, AHandlerThatShowsTheNextCardKeepsThatCardsHandler)
{
    toast.show(
        generic, QStringLiteral("first"), QStringLiteral("Title"), [this] { showCard(result, QStringLiteral("next")); }, 0);
    toast.dismiss(true);
    EXPECT_TRUE(isShown());
    EXPECT_EQ(toast.hostView()->style(), result);
    toast.dismiss(true);
    EXPECT_EQ(dismissCalls, 1);
}

TEST_F(HandsFreeToastControllerTest, HidesByItselfAfterTheGivenTime)
{
    showCard(generic, QStringLiteral("Hot words added"), 2.8);
    timers.advance(2799ms);
    runQueuedCalls();
    EXPECT_TRUE(isShown());
    timers.advance(1ms);
    EXPECT_TRUE(waitUntilHidden());
    EXPECT_EQ(dismissCalls, 1);
}

TEST_F(HandsFreeToastControllerTest, ACardShownWithoutTimeStaysAfterAnEarlierCardsTime)
{
    showCard(generic, QStringLiteral("Hot words added"), 2.8);
    timers.advance(1s);
    showCard(result, QStringLiteral("Result"), 0);
    timers.advance(10s);
    runQueuedCalls();
    EXPECT_TRUE(isShown());
    EXPECT_EQ(dismissCalls, 0);
}

TEST_F(HandsFreeToastControllerTest, AnEarlierCardsEndArrivingAfterTheNextShowLeavesTheNextCard)
{
    showCard(generic, QStringLiteral("Hot words added"), 2.8);
    timers.advance(2800ms); // its dismissal is on its way through the event loop
    showCard(result, QStringLiteral("Result"), 0);
    runQueuedCalls();
    EXPECT_TRUE(isShown());
    EXPECT_EQ(dismissCalls, 0);
}

TEST_F(HandsFreeToastControllerTest, CopyPutsTheWholePlainTextOnThePasteboardAndCloses)
{
    for (const HandsFreeToastStyle style : {generic, result}) {
        SCOPED_TRACE(int(style));
        dismissCalls = 0;
        const QString text = longText + QStringLiteral("\n第二段");
        showCard(style, text);
        copyButton()->click();
        EXPECT_EQ(pasteboard.text(), text);
        EXPECT_TRUE(waitUntilHidden());
        EXPECT_EQ(dismissCalls, 1);
    }
}

TEST_F(HandsFreeToastControllerTest, ACardWhoseTextCouldNotBeCopiedStays)
{
    showCard(result, QStringLiteral("The only copy of a result"));
    pasteboard.refusedWrites = 1;
    copyButton()->click();
    runQueuedCalls();
    EXPECT_TRUE(isShown());
    EXPECT_EQ(dismissCalls, 0);
}

TEST_F(HandsFreeToastControllerTest, TheCloseButtonDismissesWithNotification)
{
    for (const HandsFreeToastStyle style : {generic, result}) {
        SCOPED_TRACE(int(style));
        dismissCalls = 0;
        showCard(style, QStringLiteral("Hello"));
        closeButton()->click();
        EXPECT_TRUE(waitUntilHidden());
        EXPECT_EQ(dismissCalls, 1);
        EXPECT_EQ(pasteboard.itemCount(), 0);
    }
}

TEST_F(HandsFreeToastControllerTest, AVisibleCardIsPlacedAgainWhenTheScreensChangeOrTheDesktopSwitches)
{
    struct Case
    {
        const char *name;
        std::function<void(FakeScreenLayout &)> change;
        QRectF frame;
    };
    const Case cases[] = {
        {"dock moved to the left",
         [](FakeScreenLayout &fake) {
             fake.displays = {{QRect(0, 0, 1440, 900), QRect(80, 0, 1360, 900), 1}};
             fake.announceScreenChange();
         },
         QRectF(80, 395, 360, 132)},
        {"pointer on another desktop's display",
         [](FakeScreenLayout &fake) {
             fake.displays.append({QRect(1440, 0, 1440, 900), QRect(1440, 0, 1440, 900), 2});
             fake.pointer = QPoint(2000, 450);
             fake.announceDesktopSwitch();
         },
         QRectF(1980, 0, 360, 132)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeScreenLayout fresh;
        layout.displays = fresh.displays;
        layout.pointer = fresh.pointer;
        showCard(generic, QStringLiteral("Hello"));
        ASSERT_EQ(frame(), QRectF(540, 70, 360, 132));
        c.change(layout);
        EXPECT_EQ(frame(), c.frame);
    }
}

TEST_F(HandsFreeToastControllerTest, AHiddenCardIsNotMovedWhenTheScreensChange)
{
    showCard(generic, QStringLiteral("Hello"));
    toast.dismiss(false);
    layout.displays = {{QRect(0, 0, 1440, 900), QRect(80, 0, 1360, 900), 1}};
    layout.announceScreenChange();
    EXPECT_EQ(frame(), QRectF(540, 70, 360, 132));
}

TEST_F(HandsFreeToastControllerTest, ACardAnchoredOnARemovedDisplayMovesToWhereTheCapsuleWouldAppear)
{
    layout.displays.append({QRect(1440, 0, 1440, 900), QRect(1440, 0, 1440, 900), 2});
    capsule = QRectF(2040, 500, 240, 110);
    showCard(generic, QStringLiteral("Hello"));
    ASSERT_EQ(frame(), QRectF(1980, 500, 360, 132));

    layout.displays.removeLast();
    layout.announceScreenChange();
    EXPECT_EQ(frame(), QRectF(540, 70, 360, 132));
}

TEST_F(HandsFreeToastControllerTest, WithoutACompositorThePanelIsCutToTheCard)
{
    windows.compositor = false;
    for (const QString &text : {QStringLiteral("Hello"), longText}) {
        SCOPED_TRACE(text.size());
        showCard(result, text);
        EXPECT_EQ(toast.panel()->mask().boundingRect(), QRect(0, 0, 296, 160));

        // The compact card lies in a margin of 12 and is centred in the panel's height.
        showCard(generic, text);
        const QRect cut = toast.panel()->mask().boundingRect();
        EXPECT_EQ(cut.x(), 12);
        EXPECT_EQ(cut.width(), 336);
        EXPECT_GE(cut.y(), 12);
        EXPECT_NEAR(cut.y(), toast.panel()->height() - cut.bottom() - 1, 1);
    }
}

TEST(HandsFreeToastObservationTest, ObservesTheScreensFromTheFirstShowUntilItIsDestroyed)
{
    FakeScreenLayout layout;
    OverlayScreens screens(layout);
    FakeOverlayWindows windows;
    InMemoryPasteboard pasteboard;
    ManualTimerSource timers;
    auto toast = std::make_unique<HandsFreeToastController>(screens, windows, pasteboard, timers, nullptr);
    EXPECT_EQ(layout.observerCount(), 0);
    toast->show(HandsFreeToastStyle::generic, QStringLiteral("a"), QString(), nullptr, 0);
    toast->show(HandsFreeToastStyle::result, QStringLiteral("b"), QString(), nullptr, 2);
    EXPECT_EQ(layout.observerCount(), 2);
    toast.reset();
    EXPECT_EQ(layout.observerCount(), 0);
    timers.advance(5s); // the pending timers were cancelled with it
}

TEST_F(HandsFreeToastControllerTest, ThePanelAndItsButtonsNeverTakeTheFocus)
{
    showCard(result, QStringLiteral("Hello"));
    const OverlayPanel *panel = toast.panel();
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(copyButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(closeButton()->focusPolicy(), Qt::NoFocus);
}

} // namespace
