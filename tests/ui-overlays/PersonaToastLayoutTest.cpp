#include "ui/overlays/PersonaToastContent.h"
#include "ui/overlays/PersonaToastController.h"

#include <gtest/gtest.h>

namespace {

// The visible frame of a 1440 x 900 display whose bottom 70 are a dock.
const QRectF visibleFrame(0, 70, 1440, 805);

TEST(PersonaToastLayoutTest, SitsAboveTheCapsuleOrNearTheBottomAndInsideTheVisibleFrame)
{
    // A second display to the right of the first and higher up.
    const QRectF secondVisibleFrame(1440, 200, 1920, 1000);
    struct Case
    {
        const char *name;
        QRectF visible;
        std::optional<QRectF> capsule;
        QPointF origin;
    };
    const Case cases[] = {
        {"12 above the capsule, centred on it", visibleFrame, QRectF(600, 70, 240, 110), QPointF(636, 192)},
        {"no capsule: centred, 12 above the bottom", visibleFrame, std::nullopt, QPointF(636, 82)},
        {"capsule near the top: 12 below the top", visibleFrame, QRectF(600, 800, 240, 110), QPointF(636, 815)},
        {"capsule below the visible frame: 12 above its bottom", visibleFrame, QRectF(600, 0, 240, 40), QPointF(636, 82)},
        {"capsule at the left edge: 8 inside", visibleFrame, QRectF(0, 70, 100, 110), QPointF(8, 192)},
        {"capsule at the right edge: 8 inside", visibleFrame, QRectF(1380, 70, 100, 110), QPointF(1264, 192)},
        {"second display, no capsule", secondVisibleFrame, std::nullopt, QPointF(2316, 212)},
        {"second display, capsule at its left edge", secondVisibleFrame, QRectF(1400, 300, 100, 100), QPointF(1448, 412)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PersonaToastController::panelOrigin(168, 48, c.visible, c.capsule), c.origin);
    }
}

TEST(PersonaToastLayoutTest, TheTextTakesOneOrTwoLinesAndThePillGrowsWithIt)
{
    const qreal line = PersonaToastController::lineHeight();
    ASSERT_GE(line, 13);
    const QString twoLines = QStringLiteral("Switched to the persona that writes careful replies to long emails");
    struct Case
    {
        const char *name;
        QString text;
        int lines;
        qreal minimumWidth; // the text block's width, which follows the widest line
        qreal maximumWidth;
    };
    const Case cases[] = {
        {"empty", QString(), 1, 120, 120},
        {"short", QStringLiteral("Work"), 1, 120, 120},
        {"one longer line", QStringLiteral("A somewhat longer notice"), 1, 121, 219},
        {"two lines", twoLines, 2, 121, 220},
        {"more than two lines", twoLines + QStringLiteral(" and keeps going well past what two lines can hold"), 2, 121, 220},
        {"a word longer than a line", QString(60, QLatin1Char('w')), 2, 121, 220},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QSizeF text = PersonaToastController::measureText(c.text);
        EXPECT_EQ(text.height(), c.lines * line);
        EXPECT_GE(text.width(), c.minimumWidth);
        EXPECT_LE(text.width(), c.maximumWidth);
        const QSizeF panel = PersonaToastController::panelSize(c.text);
        EXPECT_EQ(panel.width(), text.width() + 48);
        EXPECT_EQ(panel.height(), std::clamp(text.height() + 32, 48.0, 88.0));
    }
    EXPECT_EQ(PersonaToastController::panelSize(QString()), QSizeF(168, std::max(line + 32, 48.0)));
}

TEST(PersonaToastLayoutTest, ThePillShowsTwoLinesAtMostAndCutsTheRestShort)
{
    const QFont &font = PersonaToastController::toastFont();
    EXPECT_EQ(PersonaToastContent::displayedLines(QStringLiteral("Work"), font, 220), QStringList{QStringLiteral("Work")});
    EXPECT_TRUE(PersonaToastContent::displayedLines(QString(), font, 220).isEmpty());

    const QString text = QStringLiteral("Switched to the persona that writes careful replies to long emails and keeps "
                                        "going well past what two lines of the notice can hold");
    const QStringList lines = PersonaToastContent::displayedLines(text, font, 220);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(text.startsWith(lines.at(0) + QLatin1Char(' ')));
    EXPECT_TRUE(lines.at(1).endsWith(QChar(0x2026)));
    for (const QString &shown : lines)
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(shown), 220);
}

} // namespace
