#include "ui/widgets/SymbolImage.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The symbols the views ask for by name.
const QStringList viewSymbols = {
    QStringLiteral("xmark"),
    QStringLiteral("stop.fill"),
    QStringLiteral("exclamationmark.triangle.fill"),
    QStringLiteral("doc.text.magnifyingglass"),
    QStringLiteral("note.text"),
    QStringLiteral("text.justify.left"),
    QStringLiteral("ellipsis.bubble.fill"),
    QStringLiteral("doc.on.doc"),
    QStringLiteral("mic.fill"),
    QStringLiteral("waveform"),
    QStringLiteral("waveform.badge.exclamationmark"),
    QStringLiteral("gearshape"),
    QStringLiteral("bolt.horizontal.fill"),
    QStringLiteral("person.crop.circle"),
    QStringLiteral("sparkles"),
    QStringLiteral("globe"),
    QStringLiteral("terminal.fill"),
    QStringLiteral("briefcase.fill"),
    QStringLiteral("heart.fill"),
    QStringLiteral("person.2.fill"),
    QStringLiteral("chevron.left.slash.chevron.right"),
    QStringLiteral("antenna.radiowaves.left.and.right"),
    QStringLiteral("bolt.fill"),
    QStringLiteral("crown.fill"),
    QStringLiteral("flame.fill"),
    QStringLiteral("leaf.fill"),
    QStringLiteral("paintbrush.fill"),
    QStringLiteral("info.circle"),
    QStringLiteral("airpodspro"),
    QStringLiteral("cable.connector"),
    QStringLiteral("icon_agent_input"),
    QStringLiteral("icon_monitor"),
    QStringLiteral("setting_microphone_icon"),
    QStringLiteral("setting_microphone_avdeo"),
};

struct Coverage
{
    int covered = 0;     // pixels with any ink
    int solid = 0;       // fully opaque pixels
    int offColour = 0;   // opaque pixels not in the asked colour
    int onTheBorder = 0; // pixels with ink in the outermost row or column
};

Coverage coverageOf(const QImage &picture, const QColor &color)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    Coverage result;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            ++result.covered;
            if (x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1)
                ++result.onTheBorder;
            if (qAlpha(pixel) == 255) {
                ++result.solid;
                if ((pixel & RGB_MASK) != (color.rgb() & RGB_MASK))
                    ++result.offColour;
            }
        }
    }
    return result;
}

TEST(SymbolImageTest, EverySymbolTheViewsUseIsDrawnInsideItsBoxInTheAskedColour)
{
    const QColor color = QColor::fromRgbF(0.8, 0.15, 0.35);
    const QSize size(48, 48);
    for (const QString &name : viewSymbols) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(SymbolImage::names().contains(name));
        ASSERT_TRUE(SymbolImage::exists(name));
        const QPixmap pixmap = SymbolImage::pixmap(name, size, color);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), size);
        const Coverage coverage = coverageOf(pixmap.toImage(), color);
        // A recognisable shape: a good share of the box in solid ink, not a speck or a filled box.
        EXPECT_GT(coverage.solid, size.width() * size.height() / 12);
        EXPECT_LT(coverage.covered, size.width() * size.height() * 3 / 4);
        EXPECT_EQ(coverage.offColour, 0);
        EXPECT_EQ(coverage.onTheBorder, 0) << "the drawing touches the edge of its box";
    }
}

TEST(SymbolImageTest, PaintsIntoTheGivenBoxAtTheDevicesPixelRatio)
{
    QImage canvas(QSize(80, 60) * 2, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    EXPECT_TRUE(SymbolImage::paint(painter, QStringLiteral("mic.fill"), QRectF(40, 20, 24, 24), Qt::blue));
    painter.end();

    const QRect box(80, 40, 48, 48); // the box in device pixels
    int inside = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(canvas.pixel(x, y)) == 0)
                continue;
            ASSERT_TRUE(box.contains(x, y)) << x << ',' << y;
            ++inside;
        }
    }
    EXPECT_GT(inside, box.width() * box.height() / 12) << "drawn at the device's resolution";
}

TEST(SymbolImageTest, AnUnknownNameDrawsNothing)
{
    const QString unknown = QStringLiteral("no.such.symbol");
    EXPECT_FALSE(SymbolImage::exists(unknown));
    EXPECT_FALSE(SymbolImage::names().contains(unknown));
    EXPECT_TRUE(SymbolImage::pixmap(unknown, QSizeF(24, 24), Qt::black).isNull());

    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    const QImage before = canvas;
    QPainter painter(&canvas);
    EXPECT_FALSE(SymbolImage::paint(painter, unknown, QRectF(8, 8, 24, 24), Qt::black));
    painter.end();
    EXPECT_EQ(canvas, before);
}

} // namespace
