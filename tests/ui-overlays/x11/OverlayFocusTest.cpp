#include "tests/support/WaitLimit.h"
#include "tests/support/desktop/TextTarget.h"
#include "tests/support/desktop/WindowManager.h"

#include "ui/overlays/FloatingPanelController.h"
#include "ui/overlays/HandsFreeToastController.h"
#include "ui/overlays/OverlayPanel.h"
#include "ui/overlays/PersonaToastController.h"

#include "overlays/RecordingViewModel.h"
#include "platform/linux/ClipboardPasteboard.h"
#include "platform/linux/QtScreenLayout.h"
#include "platform/linux/X11OverlayWindows.h"
#include "platform/linux/XTestKeySynthesizer.h"
#include "ui/widgets/TimerSource.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(OverlayFocusTest, ShowingTheOverlaysLeavesTheFocusWithTheOtherApplication)
{
    WindowManager windowManager;
    ASSERT_TRUE(windowManager.waitUntilRunning()) << "the window manager did not start";
    TextTarget other;
    ASSERT_TRUE(other.waitUntilFocused()) << "the other application never got the focus";

    QtScreenLayout layout;
    OverlayScreens screens(layout);
    X11OverlayWindows windows;
    EventLoopTimerSource timers;
    RecordingViewModel model;
    FloatingPanelController capsule(model, screens, windows, timers);
    ClipboardPasteboard pasteboard;
    HandsFreeToastController resultToast(screens, windows, pasteboard, timers, [&] { return capsule.visibleFrame(); });
    PersonaToastController noticeToast(screens, windows, timers);
    model.setStatus(RecordingStatus::listening());
    capsule.show();
    noticeToast.show(QStringLiteral("Persona: Boss"), capsule.visibleFrame(), 0);
    resultToast.show(HandsFreeToastStyle::result, QStringLiteral("The result"), QStringLiteral("Result"), nullptr, 0);
    for (const OverlayPanel *panel : {capsule.panel(), noticeToast.panel(), resultToast.panel()})
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->windowHandle(), testsupport::waitLimitMs));

    EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);
    // What is typed now still reaches the other application.
    XTestKeySynthesizer keys;
    ASSERT_TRUE(keys.isAvailable());
    ASSERT_TRUE(keys.typeText(QStringLiteral("still here")));
    EXPECT_TRUE(other.waitForText(QStringLiteral("still here")))
        << "the other application holds \"" << other.shown().toStdString() << "\"";
}

} // namespace
