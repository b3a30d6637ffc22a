#include "ui/widgets/WindowAccessor.h"

#include "tests/support/RunTask.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Records what a callback was handed.
struct Reports
{
    QList<QPointer<QWidget>> windows;
    WindowObserverView::Callback callback()
    {
        return [this](QWidget *window) { windows.append(window); };
    }
};

} // namespace

TEST(WindowAccessorTest, ReportsTheWindowAfterMovingIntoItAndAfterEveryUpdate)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    Reports first;
    WindowObserverView *view = WindowAccessor{first.callback()}.makeView();
    layout->addWidget(view);
    EXPECT_TRUE(first.windows.isEmpty()) << "reported later, not from inside the move";
    ASSERT_TRUE(testsupport::waitFor([&] { return !first.windows.isEmpty(); }));
    EXPECT_EQ(first.windows, QList<QPointer<QWidget>>{&window});

    Reports second;
    WindowAccessor{second.callback()}.updateView(*view);
    ASSERT_TRUE(testsupport::waitFor([&] { return !second.windows.isEmpty(); }));
    EXPECT_EQ(second.windows.first(), &window);
    EXPECT_EQ(first.windows.size(), 1) << "the replaced callback hears nothing more";

    view->setParent(nullptr);
    const std::unique_ptr<WindowObserverView> outside(view);
    ASSERT_TRUE(testsupport::waitFor([&] { return second.windows.size() == 2; }));
    EXPECT_EQ(second.windows.last(), nullptr) << "moved out of every window";
}

TEST(WindowAccessorTest, ReportsTheNewWindowWhenAnAncestorMovedThereIsShown)
{
    QWidget firstWindow;
    auto *panel = new QWidget(&firstWindow);
    Reports reports;
    WindowObserverView *view = WindowAccessor{reports.callback()}.makeView();
    view->setParent(panel);
    firstWindow.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return !reports.windows.isEmpty() && reports.windows.last() == &firstWindow; }));

    QWidget secondWindow;
    panel->setParent(&secondWindow);
    panel->show();
    secondWindow.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return reports.windows.last() == &secondWindow; }));
}

TEST(WindowAccessorTest, AReportDueAfterTheViewIsGoneIsDropped)
{
    QWidget window;
    bool called = false;
    auto *view = WindowAccessor{[&called](QWidget *) { called = true; }}.makeView(&window);
    view->report();
    delete view;
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(called);
}
