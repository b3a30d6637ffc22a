#include "ui/overlays/PersonaToastController.h"
#include "ui/overlays/OverlayPanel.h"
#include "ui/overlays/PersonaToastHostView.h"
#include "ui/widgets/ManualTimerSource.h"

#include "platform/testing/FakeOverlayWindows.h"
#include "platform/testing/FakeScreenLayout.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The capsule panel as it sits on the fake display: (600, 70, 240, 110) from the bottom left.
const QRectF capsule(600, 70, 240, 110);

class PersonaToastControllerTest : public ::testing::Test
{
protected:
    FakeScreenLayout layout;
    FakeOverlayWindows windows;
    OverlayScreens screens{layout};
    ManualTimerSource timers;
    PersonaToastController toast{screens, windows, timers};

    bool shown() const { return toast.panel() && toast.panel()->isVisible(); }
    QRectF frame() const { return toast.panel()->frameOnScreen(); }
    // A one-line notice's panel: 168 wide, 48 high unless the font's line is taller than 16.
    static QSizeF oneLinePanel() { return PersonaToastController::panelSize(QStringLiteral("Work")); }
    QString textOnScreen() const { return static_cast<PersonaToastHostView *>(toast.panel()->content())->text(); }
};

TEST_F(PersonaToastControllerTest, ShowsTheNoticeAboveTheCapsuleAndHidesItWhenItsTimeIsUp)
{
    EXPECT_EQ(toast.panel(), nullptr) << "no panel before the first notice";
    toast.show(QStringLiteral("Work"), capsule, 2.2);
    ASSERT_TRUE(shown());
    EXPECT_EQ(frame(), QRectF(QPointF(636, 192), oneLinePanel()));
    EXPECT_EQ(textOnScreen(), QStringLiteral("Work"));
    EXPECT_EQ(windows.allDesktopWindows.value(0), toast.panel()->windowHandle());

    timers.advance(2199ms);
    EXPECT_TRUE(shown());
    timers.advance(1ms);
    EXPECT_FALSE(shown());
    EXPECT_EQ(toast.currentText(), QStringLiteral("Work")) << "hiding keeps the text";
    EXPECT_EQ(toast.anchoringFrame(), capsule);
}

TEST_F(PersonaToastControllerTest, ASecondNoticeReplacesTheFirstAndStartsTheTimeAgain)
{
    toast.show(QStringLiteral("Work"), capsule, 2.2);
    OverlayPanel *panel = toast.panel();
    timers.advance(1s);
    toast.show(QStringLiteral("The microphone cannot be switched while recording"), std::nullopt, 2.2);

    EXPECT_EQ(toast.panel(), panel) << "the panel is kept";
    EXPECT_EQ(textOnScreen(), QStringLiteral("The microphone cannot be switched while recording"));
    EXPECT_EQ(frame().y(), 82) << "without the capsule, near the bottom";
    EXPECT_EQ(frame().x(), 720 - frame().width() / 2);
    timers.advance(2199ms);
    EXPECT_TRUE(shown()) << "the first notice's time no longer counts";
    timers.advance(1ms);
    EXPECT_FALSE(shown());

    toast.show(QStringLiteral("Again"), capsule, 2.2);
    EXPECT_TRUE(shown()) << "a hidden panel shows again";
    EXPECT_EQ(frame(), QRectF(QPointF(636, 192), oneLinePanel()));
}

TEST_F(PersonaToastControllerTest, ANoticeWithoutDurationStays)
{
    for (double duration : {0.0, -1.0}) {
        toast.show(QStringLiteral("Stays"), capsule, duration);
        EXPECT_EQ(timers.pendingCount(), 0);
        timers.advance(1h);
        EXPECT_TRUE(shown());
    }
    toast.show(QStringLiteral("Goes"), capsule, 2.2);
    toast.show(QStringLiteral("Stays"), capsule, 0);
    timers.advance(1h);
    EXPECT_TRUE(shown()) << "a lasting notice cancels the hide of the one it replaced";
}

TEST_F(PersonaToastControllerTest, APendingHideEndsWithTheController)
{
    {
        PersonaToastController shortLived(screens, windows, timers);
        shortLived.show(QStringLiteral("Work"), capsule, 2.2);
        EXPECT_EQ(timers.pendingCount(), 1);
    }
    EXPECT_EQ(timers.pendingCount(), 0);
    timers.advance(3s);
}

TEST_F(PersonaToastControllerTest, PlacesOnTheCapsulesScreenElseThePointersElseWhereItWas)
{
    // A second display to the right of the first, with its pointer; desktop coordinates.
    layout.displays.append({QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1080), 2});
    layout.pointer = QPoint(2000, 500);
    const QRectF secondVisible = screens.screens().at(1).visibleFrame;

    toast.show(QStringLiteral("Work"), capsule, 0);
    EXPECT_EQ(frame().topLeft(), QPointF(636, 192)) << "the capsule's screen before the pointer's";

    toast.show(QStringLiteral("Work"), std::nullopt, 0);
    EXPECT_EQ(frame().topLeft(), QPointF(secondVisible.center().x() - 84, secondVisible.y() + 12)) << "the pointer's screen";

    layout.pointer = QPoint(-500, -500);
    toast.show(QStringLiteral("Work"), QRectF(-1000, -1000, 10, 10), 0);
    EXPECT_EQ(frame().topLeft(), QPointF(secondVisible.x() + 8, secondVisible.y() + 12))
        << "the panel's own screen, the anchor held inside it";

    layout.displays.clear();
    const QRect before = toast.panel()->geometry();
    toast.show(QStringLiteral("Work"), std::nullopt, 0);
    EXPECT_EQ(toast.panel()->geometry(), before) << "without any screen the pill stays where it was";
}

TEST_F(PersonaToastControllerTest, WithoutACompositorThePanelIsCutToTheCard)
{
    windows.compositor = false;
    PersonaToastController opaque(screens, windows, timers);
    opaque.show(QStringLiteral("Recording stopped because the microphone was changed"), capsule, 2.2);
    const QSize size = opaque.panel()->size();
    ASSERT_GT(size.height(), 48) << "two lines";
    EXPECT_EQ(opaque.panel()->mask().boundingRect(), QRect(8, 6, size.width() - 16, size.height() - 12));
}

// The offscreen platform activates every window it shows, so only the requests the panel makes
// of the window system are checked here.
TEST_F(PersonaToastControllerTest, AsksNeverToTakeTheFocus)
{
    toast.show(QStringLiteral("Work"), capsule, 2.2);
    OverlayPanel *panel = toast.panel();
    const Qt::WindowFlags flags = panel->windowFlags();
    for (Qt::WindowType flag : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus})
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    QList<QWidget *> widgets = panel->findChildren<QWidget *>();
    widgets.append(panel);
    for (const QWidget *widget : widgets)
        EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << widget->metaObject()->className();
}

} // namespace
