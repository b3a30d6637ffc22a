#include "ui/overlays/WideClickableButton.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A label with a fixed size, so the paddings around it are known.
QLabel *fixedLabel()
{
    auto *label = new QLabel(QStringLiteral("About"));
    label->setFixedSize(60, 20);
    return label;
}

TEST(WideClickableButtonTest, TheWholePaddedRectangleTakesClicks)
{
    struct Case
    {
        const char *name;
        WideClickableButtonStyle style;
        QPoint where; // in the button
    };
    const Case cases[] = {
        {"the label", {8, 12}, QPoint(40, 18)},
        {"the padding left of the label", {8, 12}, QPoint(2, 18)},
        {"the padding below the label", {8, 12}, QPoint(40, 33)},
        {"the far corner", {8, 12}, QPoint(83, 35)},
        {"no padding, top left", {0, 0}, QPoint(0, 0)},
        {"no padding, bottom right", {0, 0}, QPoint(59, 19)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WideClickableButton button(fixedLabel(), c.style);
        button.resize(button.sizeHint());
        button.show();
        EXPECT_EQ(button.size(), QSize(60 + 2 * int(c.style.horizontalPadding), 20 + 2 * int(c.style.verticalPadding)));
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton, {}, c.where);
        EXPECT_EQ(clicked.size(), 1);
    }
}

TEST(WideClickableButtonTest, TheLabelDimsWhileTheButtonIsHeld)
{
    WideClickableButton button(fixedLabel(), {6, 10});
    button.resize(button.sizeHint());
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    const QPoint padding(3, 3);
    EXPECT_EQ(button.labelOpacity(), 1.0);

    QTest::mousePress(&button, Qt::LeftButton, {}, padding);
    EXPECT_DOUBLE_EQ(button.labelOpacity(), 0.92);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, padding);
    EXPECT_EQ(button.labelOpacity(), 1.0);
    EXPECT_EQ(clicked.size(), 1);

    // Dragged off before release: no longer held, no click.
    QTest::mousePress(&button, Qt::LeftButton, {}, padding);
    QTest::mouseMove(&button, QPoint(200, 200));
    EXPECT_EQ(button.labelOpacity(), 1.0);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(clicked.size(), 1);
}

TEST(WideClickableButtonTest, TheHeldLabelIsDrawnAtThatOpacity)
{
    auto *label = new QWidget;
    label->setFixedSize(20, 10);
    label->setAutoFillBackground(true);
    label->setPalette(QPalette(Qt::black));
    WideClickableButton button(label, {4, 4});
    button.resize(button.sizeHint());
    button.show();
    const auto alphaOfLabel = [&] {
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return std::pair{qAlpha(image.pixel(14, 9)), qAlpha(image.pixel(1, 1))};
    };
    EXPECT_EQ(alphaOfLabel(), std::pair(255, 0)) << "the button draws nothing on its padding";
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_NEAR(alphaOfLabel().first, 0.92 * 255, 1);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(1, 1));
}

} // namespace
