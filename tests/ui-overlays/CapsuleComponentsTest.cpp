#include "ui/overlays/CircleButton.h"
#include "ui/overlays/GlassCapsule.h"
#include "ui/overlays/HelpModifier.h"
#include "ui/overlays/ImageBlur.h"
#include "ui/overlays/RecordingPalette.h"
#include "ui/overlays/SingleLineText.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SingleLineTextTest, JoinsTheWordsWithSingleSpaces)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("  two \n\n words  "), QStringLiteral("two words")},
        {QStringLiteral("tab\tand\r\nbreak"), QStringLiteral("tab and break")},
        {QStringLiteral("全角\u3000空格"), QStringLiteral("全角 空格")},
        {QStringLiteral(" \n\t "), QString()},
        {QStringLiteral("one"), QStringLiteral("one")},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(singleLineText(text), expected) << text.toStdString();
}

TEST(CircleButtonTest, ShowsANonEmptyHelpAsItsTooltip)
{
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, QString()},
        {QString(), QString()},
        {QStringLiteral("Cancel"), QStringLiteral("Cancel")},
    };
    for (const auto &[help, tooltip] : cases) {
        CircleButton button(QStringLiteral("xmark"), nullptr, help);
        EXPECT_EQ(button.toolTip(), tooltip) << help.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(button.size(), QSize(24, 24));
    }
    QWidget label;
    label.setToolTip(QStringLiteral("kept"));
    HelpModifier{QString()}.apply(label);
    EXPECT_EQ(label.toolTip(), QStringLiteral("kept")) << "an empty help leaves the view as it is";
}

TEST(CircleButtonTest, RunsItsActionWhenClickedAndNeverTakesTheFocus)
{
    int clicks = 0;
    CircleButton button(
        QStringLiteral("xmark"), [&clicks] { ++clicks; }, std::nullopt);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);

    CircleButton withoutAction(QStringLiteral("xmark"), nullptr, std::nullopt);
    withoutAction.show();
    QTest::mouseClick(&withoutAction, Qt::LeftButton); // does nothing, and does not fail
}

QImage capsulePicture(const QColor &accent, qreal tint)
{
    QImage image(180, 72, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    GlassCapsule::paint(painter, QRectF(21, 21, 138, 30), accent, tint);
    return image;
}

TEST(GlassCapsuleTest, WithoutTintItStillShowsTheDarkBodyAndTheLightBorder)
{
    const QImage picture = capsulePicture(RecordingPalette::green(), 0);
    const QColor body = picture.pixelColor(90, 36);
    const QColor border = picture.pixelColor(90, 21);
    const QColor outside = picture.pixelColor(2, 2);
    EXPECT_LT(body.lightness(), 200) << "the body darkens what lies beneath";
    EXPECT_GT(border.lightness(), body.lightness()) << "the border is lighter than the body";
    EXPECT_EQ(outside, QColor(Qt::white)) << "nothing is drawn far outside the capsule";
}

TEST(GlassCapsuleTest, TheTintAndTheGlowTakeTheAccentsColour)
{
    const QImage red = capsulePicture(RecordingPalette::red(), 0.12);
    const QImage green = capsulePicture(RecordingPalette::green(), 0.12);
    // Just inside the border, where the glow is strongest.
    const QColor onRed = red.pixelColor(90, 23);
    const QColor onGreen = green.pixelColor(90, 23);
    EXPECT_GT(onRed.red() - onRed.green(), onGreen.red() - onGreen.green());
}

TEST(ImageBlurTest, SpreadsAShapeEvenlyAndSoftensItsEdges)
{
    QImage dot(41, 41, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    dot.setPixelColor(20, 20, Qt::white);
    const QImage result = blurred(dot, 3);
    EXPECT_EQ(result.pixelColor(20 - 4, 20).alpha(), result.pixelColor(20 + 4, 20).alpha());
    EXPECT_EQ(result.pixelColor(20, 20 - 4).alpha(), result.pixelColor(20, 20 + 4).alpha());
    EXPECT_GT(result.pixelColor(20, 20).alpha(), result.pixelColor(24, 20).alpha());
    EXPECT_GT(result.pixelColor(24, 20).alpha(), 0);

    QImage square(40, 40, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter(&square).fillRect(10, 10, 20, 20, Qt::black);
    const QImage soft = blurred(square, 2);
    EXPECT_EQ(soft.pixelColor(20, 20).alpha(), 255) << "the middle stays solid";
    EXPECT_EQ(soft.pixelColor(0, 0).alpha(), 0) << "far outside stays clear";
    EXPECT_GT(soft.pixelColor(9, 20).alpha(), 0);
    EXPECT_LT(soft.pixelColor(10, 20).alpha(), 255);
    EXPECT_EQ(blurred(square, 0), square.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST(ImageBlurTest, KeepsTheWeightOfWhatItSpreads)
{
    QImage square(41, 41, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    for (int y = 17; y < 24; ++y) {
        for (int x = 17; x < 24; ++x)
            square.setPixel(x, y, qRgba(255, 255, 255, 255));
    }
    const QImage soft = blurred(square, 3);
    auto alpha = [&soft](int x, int y) { return qAlpha(soft.pixel(x, y)); };
    EXPECT_LT(alpha(20, 20), 255);
    EXPECT_GT(alpha(20, 12), 0);
    EXPECT_EQ(alpha(20, 12), alpha(20, 28));
    EXPECT_EQ(alpha(12, 20), alpha(28, 20));
    EXPECT_EQ(alpha(0, 0), 0);
    qint64 total = 0;
    for (int y = 0; y < soft.height(); ++y) {
        for (int x = 0; x < soft.width(); ++x)
            total += alpha(x, y);
    }
    EXPECT_NEAR(double(total), 49.0 * 255, 49.0 * 255 * 0.1) << "integer rounding only";
}

} // namespace
