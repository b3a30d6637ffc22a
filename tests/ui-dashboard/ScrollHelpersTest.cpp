#include "tests/support/RunTask.h"

#include "ui/dashboard/MouseMoveMonitor.h"
#include "ui/dashboard/ScrollBarsHiddenConfigurator.h"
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

TEST(ScrollHelpersTest, TheVisibleOffsetFollowsScrollingAndTheDocumentOffsetDoesNot)
{
    ScrolledDocument scrolled;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrolled.area));
    QList<qreal> visible;
    QList<qreal> document;
    int scrollSteps = 0;
    ScrollMarkerOffsetReader visibleReader(
        *scrolled.marker, ScrollMarkerOffsetReader::Measure::fromVisibleTop, [&](qreal offset) { visible.append(offset); },
        [&] { ++scrollSteps; });
    ScrollMarkerOffsetReader documentReader(*scrolled.marker, ScrollMarkerOffsetReader::Measure::fromDocumentTop,
                                            [&](qreal offset) { document.append(offset); });
    ASSERT_TRUE(testsupport::waitFor([&] { return !visible.isEmpty() && !document.isEmpty(); }));
    EXPECT_EQ(visible, QList<qreal>{300});

    // Two steps in one turn give one report, of where the marker ended up.
    scrolled.area.verticalScrollBar()->setValue(100);
    scrolled.area.verticalScrollBar()->setValue(250);
    ASSERT_TRUE(testsupport::waitFor([&] { return visible.size() == 2; }));
    EXPECT_EQ(visible.last(), 50);
    EXPECT_EQ(scrollSteps, 2);
    testsupport::flushPostedEvents();
    EXPECT_EQ(document, QList<qreal>{300});

    // The layout moving the marker reaches the document reader.
    scrolled.marker->move(0, 420);
    ASSERT_TRUE(testsupport::waitFor([&] { return document.size() == 2; }));
    EXPECT_EQ(document.last(), 420);
}

TEST(ScrollHelpersTest, AMarkerOutsideAnyScrollAreaReportsNothing)
{
    QWidget plain;
    auto *marker = new QWidget(&plain);
    plain.show();
    int reports = 0;
    ScrollMarkerOffsetReader reader(*marker, ScrollMarkerOffsetReader::Measure::fromVisibleTop, [&](qreal) { ++reports; });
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

TEST(ScrollHelpersTest, TheScrollBarsOfTheAreaAroundTheMarkerAreHiddenWhereverItGoes)
{
    QWidget outside;
    auto *marker = new QWidget(&outside);
    new ScrollBarsHiddenConfigurator(*marker);

    ScrolledDocument scrolled;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrolled.area));
    EXPECT_TRUE(scrolled.area.verticalScrollBar()->isVisible());
    marker->setParent(scrolled.area.widget());
    EXPECT_EQ(scrolled.area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(scrolled.area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(scrolled.area.verticalScrollBar()->isVisible());
    // It still scrolls.
    scrolled.area.verticalScrollBar()->setValue(300);
    EXPECT_EQ(scrolled.area.widget()->y(), -300);
}
