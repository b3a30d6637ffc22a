#include "ui/overlays/OverlayPanel.h"

#include "platform/testing/FakeOverlayWindows.h"
#include "platform/testing/FakeScreenLayout.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

QPainterPath pill()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(20, 70, 200, 40), 20, 20);
    return path;
}

TEST(OverlayPanelTest, NeverTakesTheFocusAndStaysAboveOnEveryDesktop)
{
    FakeScreenLayout layout;
    const OverlayScreens screens(layout);
    FakeOverlayWindows windows;
    OverlayPanel panel(windows, screens, QSize(240, 110), pill);

    EXPECT_TRUE(panel.windowFlags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                              | Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    panel.orderFront();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(windows.allDesktopWindows.contains(panel.windowHandle()));
    panel.orderOut();
    EXPECT_FALSE(panel.isVisible());
}

TEST(OverlayPanelTest, WithoutACompositorThePanelIsCutToItsCard)
{
    FakeScreenLayout layout;
    const OverlayScreens screens(layout);
    for (const bool compositor : {true, false}) {
        FakeOverlayWindows windows;
        windows.compositor = compositor;
        OverlayPanel panel(windows, screens, QSize(240, 110), pill);
        panel.setContent(new QLabel(QStringLiteral("card")));

        EXPECT_EQ(panel.isTranslucent(), compositor);
        if (compositor) {
            EXPECT_TRUE(panel.mask().isEmpty());
            continue;
        }
        EXPECT_TRUE(panel.mask().contains(QPoint(120, 90)));
        EXPECT_FALSE(panel.mask().contains(QPoint(5, 5)));   // outside the card: cut away
        EXPECT_FALSE(panel.mask().contains(QPoint(21, 71))); // the rounded corner
    }
}

TEST(OverlayPanelTest, FramesAreSetInTheOverlaysCoordinates)
{
    FakeScreenLayout layout;
    const OverlayScreens screens(layout);
    FakeOverlayWindows windows;
    OverlayPanel panel(windows, screens, QSize(240, 110), pill);

    panel.setFrameOnScreen(QRectF(600, 70, 240, 110));
    EXPECT_EQ(panel.geometry(), QRect(600, 900 - 70 - 110, 240, 110));
    EXPECT_EQ(panel.frameOnScreen(), QRectF(600, 70, 240, 110));
}

} // namespace
