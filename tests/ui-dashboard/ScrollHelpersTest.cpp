#include "tests/support/RunTask.h"

#include "ui/dashboard/MouseMoveMonitor.h"
#include "ui/dashboard/ScrollMarkerOffsetReader.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A scroll area 200 high over a document 1000 high with a marker 300 down.
struct ScrolledDocument
{
    ScrolledDocument()
    {
        area.resize(200, 200);
        auto *document = new QWidget;
        document->setFixedSize(180, 1000);
        marker = new QWidget(document);
        marker->setGeometry(0, 300, 1, 1);
        area.setWidget(document);
        area.show();
    }

    QScrollArea area;
    QWidget *marker = nullptr;
};

} // namespace

TEST(ScrollHelpersTest, TheVisibleOffsetFollowsScrollingAndTheLayout)
{
    ScrolledDocument scrolled;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrolled.area));
    QList<qreal> visible;
    int scrollSteps = 0;
    ScrollMarkerOffsetReader visibleReader(
        *scrolled.marker, [&](qreal offset) { visible.append(offset); }, [&] { ++scrollSteps; });
    ASSERT_TRUE(testsupport::waitFor([&] { return !visible.isEmpty(); }));
    EXPECT_EQ(visible, QList<qreal>{300});

    // Two steps in one turn give one report, of where the marker ended up.
    scrolled.area.verticalScrollBar()->setValue(100);
    scrolled.area.verticalScrollBar()->setValue(250);
    ASSERT_TRUE(testsupport::waitFor([&] { return visible.size() == 2; }));
    EXPECT_EQ(visible.last(), 50);
    EXPECT_EQ(scrollSteps, 2);

    // The layout moving the marker reaches the reader too.
    scrolled.marker->move(0, 420);
    ASSERT_TRUE(testsupport::waitFor([&] { return visible.size() == 3; }));
    EXPECT_EQ(visible.last(), 170);
}

TEST(ScrollHelpersTest, AMarkerOutsideAnyScrollAreaReportsNothing)
{
    QWidget plain;
    auto *marker = new QWidget(&plain);
    plain.show();
    int reports = 0;
    ScrollMarkerOffsetReader reader(*marker, [&](qreal) { ++reports; });
    marker->move(10, 10);
    testsupport::flushPostedEvents();
    EXPECT_EQ(reports, 0);
}

TEST(ScrollHelpersTest, PointerMovementsAreCountedOnlyInTheWatchedWindow)
{
    QWidget watched;
    auto *child = new QWidget(&watched);
    child->resize(50, 50);
    QWidget other;
    watched.setGeometry(0, 0, 200, 200);
    other.setGeometry(600, 0, 200, 200);
    watched.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&watched));
    int moves = 0;
    new MouseMoveMonitor(*child, [&moves] { ++moves; });
    QTest::mouseMove(&other, QPoint(10, 10));
    EXPECT_EQ(moves, 0);
    QTest::mouseMove(&watched, QPoint(20, 20));
    EXPECT_TRUE(testsupport::waitFor([&] { return moves > 0; }));
}
