#include "ui/widgets/RodaTintedScroller.h"

#include "ui/widgets/PlaceholderAwareTextView.h"
#include "ui/widgets/RodaMultilineTextViewContainer.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(RodaTintedScrollerTest, AColourTintsTheEditorsScrollBarAndNoneBringsBackTheStandardOne)
{
    RodaMultilineTextViewContainer container;
    QScrollBar *standard = container.textView()->verticalScrollBar();
    container.applyScrollbarColor(std::nullopt);
    EXPECT_EQ(container.textView()->verticalScrollBar(), standard) << "a standard scroll bar stays";

    container.applyScrollbarColor(QColor(Qt::red));
    auto *tinted = qobject_cast<RodaTintedScroller *>(container.textView()->verticalScrollBar());
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(tinted->knobColor(), QColor(Qt::red));
    container.applyScrollbarColor(QColor(Qt::blue));
    EXPECT_EQ(container.textView()->verticalScrollBar(), tinted) << "recoloured in place";
    EXPECT_EQ(tinted->knobColor(), QColor(Qt::blue));

    container.applyScrollbarColor(std::nullopt);
    EXPECT_EQ(qobject_cast<RodaTintedScroller *>(container.textView()->verticalScrollBar()), nullptr);
}

TEST(RodaTintedScrollerTest, DrawsOnlyARoundedKnobInItsColour)
{
    RodaTintedScroller scroller;
    EXPECT_EQ(scroller.knobColor(), QColor::fromRgbF(0.92, 0.92, 0.92, 1.0));
    scroller.setKnobColor(QColor(200, 40, 40));
    scroller.setRange(0, 100);
    scroller.setPageStep(100);
    scroller.resize(RodaTintedScroller::smallWidth, 200);

    QImage picture(scroller.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    scroller.render(&picture, {}, {}, QWidget::RenderFlags());

    const QRectF knob = scroller.knobRect();
    ASSERT_FALSE(knob.isEmpty());
    EXPECT_EQ(knob.top(), 2) << "2 points short of the top";
    EXPECT_EQ(picture.pixelColor(knob.center().toPoint()), QColor(200, 40, 40));
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0) << "nothing above the knob";
    EXPECT_EQ(picture.pixelColor(0, int(knob.top()) + 1).alpha(), 0) << "the corners are round";
    EXPECT_EQ(picture.pixelColor(5, picture.height() - 1).alpha(), 0) << "no groove below the knob";
}
