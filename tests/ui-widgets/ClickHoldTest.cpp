#include "ui/widgets/ClickHold.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The hold takes the clicks over all of its widget, also where the widget has grown since (an
// owner may resize its window for what it shows now), and the widget takes clicks again once the
// hold has gone.
TEST(ClickHoldTest, TakesTheClicksOverItsWidgetAsItGrowsUntilItGoes)
{
    QWidget window;
    window.resize(400, 300);
    auto *owner = new QWidget(&window);
    owner->resize(200, 100);
    int clicks = 0;
    auto *button = new QPushButton(owner);
    (new QVBoxLayout(owner))->addWidget(button);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ClickHold::over(*owner, 0ms);
    owner->resize(400, 300);
    const QPoint grown(300, 250);
    ASSERT_TRUE(button->rect().contains(button->mapFrom(&window, grown)));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, grown);
    EXPECT_EQ(clicks, 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return window.childAt(grown) == button; }));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, grown);
    EXPECT_EQ(clicks, 1);
}
