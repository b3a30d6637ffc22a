#include "tests/ui-history/HistoryPanelFixture.h"

#include "tests/support/LogCapture.h"
#include "tests/support/WaitLimit.h"

#include "ui/dashboard/MouseMoveMonitor.h"
#include "ui/dashboard/history/DashboardDialogCard.h"
#include "ui/dashboard/history/HistoryActionMenuLayer.h"
#include "ui/dashboard/history/HistoryActionMenuView.h"
#include "ui/dashboard/history/HistoryBatchHeaderActionButton.h"
#include "ui/dashboard/history/HistoryHeaderView.h"
#include "ui/dashboard/history/PinnedHistoryHeaderView.h"
#include "ui/dashboard/history/RodaMessageRow.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QLayout>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

using HistoryPanelTest = HistoryPanelFixture;

RodaMessageRow *rowWithText(HistoryPanelView &panel, const QString &text)
{
    for (RodaMessageRow *row : panel.rows()) {
        if (row->message().text == text)
            return row;
    }
    return nullptr;
}

void click(QWidget *widget)
{
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

TEST_F(HistoryPanelTest, ListsTheDaysUnderTheHeaderAndShowsTheEmptyStateWithoutRecords)
{
    HistoryPanelView &view = makePanel();
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("historyTitle")));
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("historyEmptyState")));
    EXPECT_FALSE(view.header()->isVisibleTo(&view));
    EXPECT_TRUE(view.rows().isEmpty());

    show({record(QStringLiteral("today one")), record(QStringLiteral("today two")), record(QStringLiteral("older"), 3)});
    ASSERT_EQ(state->history.messageSections().size(), 2);
    const QString firstDay = state->history.messageSections().at(0).label;
    const QString secondDay = state->history.messageSections().at(1).label;
    EXPECT_EQ(view.rows().size(), 3);
    // The first day's label is the header's only; the others stand above their cards.
    EXPECT_EQ(view.header()->label(), firstDay);
    EXPECT_EQ(view.sectionLabels(), QStringList{secondDay});
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("historyEmptyState")));
    EXPECT_TRUE(view.header()->isVisibleTo(&view));
}

TEST_F(HistoryPanelTest, ReachingTheLastFiveRowsUnlocksPagingOnce)
{
    QList<UsageHistoryPresentation> items;
    for (int i = 0; i < 20; ++i)
        items.append(record(QStringLiteral("record %1").arg(i)));
    show(items);
    makePanel({640, 300});
    QTest::qWait(0);
    EXPECT_FALSE(state->historyPanel.hasUnlockedHistoryPagination());
    EXPECT_FALSE(usage.historyPaginationUnlocked());

    scrollTo(100000);
    ASSERT_TRUE(QTest::qWaitFor([this] { return state->historyPanel.hasUnlockedHistoryPagination(); }));
    EXPECT_TRUE(usage.historyPaginationUnlocked());
}

TEST_F(HistoryPanelTest, MenuArmsItsOutsideClickOnlyAfterTheLatestOpeningHasSettled)
{
    show({record(QStringLiteral("hello"))});
    HistoryPanelView &view = makePanel({640, 600});
    HistoryPanelState &menu = state->historyPanel;

    click(view.header()->findChild<QWidget *>(QStringLiteral("historyActionMenuButton")));
    // It opens one turn of the event loop after the click.
    EXPECT_FALSE(menu.isHistoryActionMenuPresented());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isHistoryActionMenuPresented(); }));
    ASSERT_TRUE(view.menuLayer()->menu());
    QWidget *backdrop = view.menuLayer()->backdrop();
    ASSERT_TRUE(backdrop);
    EXPECT_TRUE(backdrop->testAttribute(Qt::WA_TransparentForMouseEvents));

    clock.advance(179ms);
    EXPECT_FALSE(menu.isHistoryActionMenuDismissArmed());
    menu.dismissHistoryActionMenuFromOutside(); // too early: stays open
    EXPECT_TRUE(menu.isHistoryActionMenuPresented());
    clock.advance(1ms);
    EXPECT_TRUE(menu.isHistoryActionMenuDismissArmed());
    EXPECT_FALSE(backdrop->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(5, backdrop->height() - 5));
    EXPECT_FALSE(menu.isHistoryActionMenuPresented());
    EXPECT_FALSE(menu.isHistoryActionMenuDismissArmed());

    // Open, close and open again within the delay: only the last opening arms.
    menu.setHistoryActionMenuPresented(true);
    clock.advance(100ms);
    menu.setHistoryActionMenuPresented(false);
    menu.setHistoryActionMenuPresented(true);
    clock.advance(100ms);
    EXPECT_FALSE(menu.isHistoryActionMenuDismissArmed());
    clock.advance(80ms);
    EXPECT_TRUE(menu.isHistoryActionMenuDismissArmed());

    // Moving straight from one row onto the other leaves only the newer one highlighted.
    HistoryActionMenuView *open = view.menuLayer()->menu();
    ASSERT_TRUE(open);
    using MenuAction = HistoryActionMenuView::Action;
    open->setRowHovered(MenuAction::clearHistory, true);
    open->setRowHovered(MenuAction::batchDelete, true);
    open->setRowHovered(MenuAction::clearHistory, false);
    EXPECT_EQ(open->hoveredAction(), MenuAction::batchDelete);

    // In batch mode the menu layer goes, whatever the flag says.
    state->historyMutations.setHistoryBatchDeleteMode(true);
    EXPECT_TRUE(menu.isHistoryActionMenuPresented());
    EXPECT_FALSE(view.menuLayer()->menu());
}

TEST_F(HistoryPanelTest, MenuClosesOnEscapeOnAPressElsewhereAndWithItsPage)
{
    show({record(QStringLiteral("hello"))});
    HistoryPanelView &view = makePanel({640, 600});
    HistoryPanelState &menu = state->historyPanel;
    QWidget elsewhere;
    elsewhere.resize(100, 100);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    const auto open = [&] {
        menu.setHistoryActionMenuPresented(true);
        clock.advance(180ms);
        return view.menuLayer()->menu();
    };

    QPointer<HistoryActionMenuView> shown = open();
    ASSERT_TRUE(shown);
    // It fades and grows in through an effect of its own.
    EXPECT_TRUE(shown->graphicsEffect());
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_FALSE(menu.isHistoryActionMenuPresented());
    EXPECT_TRUE(shown->testAttribute(Qt::WA_TransparentForMouseEvents)) << "it takes no clicks while it fades out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown; }));

    ASSERT_TRUE(open());
    QTest::mousePress(&elsewhere, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(&elsewhere, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(menu.isHistoryActionMenuPresented());

    // A press on the menu itself keeps it.
    ASSERT_TRUE(open());
    QTest::mousePress(view.menuLayer()->menu(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(menu.isHistoryActionMenuPresented());

    state->navigation.selectSidebarRoute(SidebarRoute::dictionary);
    EXPECT_FALSE(menu.isHistoryActionMenuPresented());
    state->navigation.selectSidebarRoute(SidebarRoute::home);
    ASSERT_TRUE(open());
    area->hide();
    EXPECT_FALSE(menu.isHistoryActionMenuPresented());
}

TEST_F(HistoryPanelTest, BatchModePicksRowsAndAsksBeforeDeletingThem)
{
    show({record(QStringLiteral("one")), record(QStringLiteral("two")), record(QStringLiteral("three"))});
    HistoryPanelView &view = makePanel({640, 600});
    state->historyPanel.setHistoryActionMenuPresented(true);
    ASSERT_TRUE(view.menuLayer()->menu());
    click(view.menuLayer()->menu()->findChild<QWidget *>(QStringLiteral("historyMenuBatchDelete")));
    EXPECT_TRUE(state->historyMutations.isHistoryBatchDeleteMode());
    EXPECT_FALSE(state->historyPanel.isHistoryActionMenuPresented());
    EXPECT_FALSE(view.header()->findChild<QWidget *>(QStringLiteral("historyActionMenuButton"))->isVisibleTo(view.header()));

    auto *remove = view.header()->findChild<HistoryBatchHeaderActionButton *>(QStringLiteral("historyBatchDelete"));
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isActionEnabled());
    click(remove); // nothing picked: ignored
    EXPECT_FALSE(state->historyMutations.isPresentingBatchDeleteDialog());

    RodaMessageRow *two = rowWithText(view, QStringLiteral("two"));
    RodaMessageRow *three = rowWithText(view, QStringLiteral("three"));
    click(two);
    click(three);
    click(three);
    EXPECT_EQ(state->historyMutations.selectedBatchHistoryIDs(), QSet<QUuid>{two->message().id});
    EXPECT_TRUE(two->isSelected());
    EXPECT_FALSE(three->isSelected());
    EXPECT_TRUE(remove->isActionEnabled());
    click(remove);
    EXPECT_TRUE(state->historyMutations.isPresentingBatchDeleteDialog());

    click(view.header()->findChild<QWidget *>(QStringLiteral("historyBatchExit")));
    EXPECT_FALSE(state->historyMutations.isHistoryBatchDeleteMode());
    EXPECT_TRUE(state->historyMutations.selectedBatchHistoryIDs().isEmpty());
    EXPECT_FALSE(state->historyMutations.isPresentingBatchDeleteDialog());
    EXPECT_FALSE(two->isSelectionMode());
}

TEST_F(HistoryPanelTest, CopyPutsTheFullTextOnThePasteboardAndRetryGoesToTheRetryCentre)
{
    UsageHistoryEntry kept;
    kept.id = QUuid::createUuid();
    kept.timestamp = QDateTime::currentDateTimeUtc();
    kept.summary = QStringLiteral("the beginning…");
    kept.fullText = QStringLiteral("the beginning and the whole rest of what was said");
    usageStore.appendHistory(kept);
    UsageHistoryPresentation shown = record(kept.summary);
    shown.id = kept.id;
    UsageHistoryPresentation failed = record(QStringLiteral("network timeout"));
    failed.isSuccessful = false;
    failed.isTranscribeFailure = true;
    failed.canRetry = true;
    failed.requestID = QStringLiteral("req-7");
    show({shown, failed});
    HistoryPanelView &view = makePanel({640, 600});

    RodaMessageRow *row = rowWithText(view, kept.summary);
    ASSERT_TRUE(row);
    row->perform(RodaMessageRow::Action::copy);
    EXPECT_EQ(pasteboard.text(), kept.fullText);
    EXPECT_EQ(state->toasts.homeToastMessage(), localizedString(QStringLiteral("roda_dashboard_copied")));

    LogCapture log;
    RodaMessageRow *failure = rowWithText(view, QStringLiteral("network timeout"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->contextMenuActions().contains(RodaMessageRow::Action::retry), true);
    // A tap on the retry hint retries: the window records it, then the retry centre takes it.
    click(failure->findChild<QWidget *>(QStringLiteral("historyRowMain")));
    EXPECT_TRUE(events.contains(QStringLiteral("click_retry")));
    const QString handedOver = QStringLiteral("RodaRetryCenter: missing RodaCoordinator when retrying ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.allText().contains(handedOver); }));
    EXPECT_TRUE(log.allText().contains(failed.id.toString(QUuid::WithoutBraces), Qt::CaseInsensitive));
}

TEST_F(HistoryPanelTest, PinnedHeaderNamesTheDayScrolledUnderIt)
{
    QList<UsageHistoryPresentation> items;
    for (int day = 0; day < 3; ++day) {
        for (int i = 0; i < 6; ++i)
            items.append(record(QStringLiteral("day %1 record %2").arg(day).arg(i), day));
    }
    show(items);
    HistoryPanelView &view = makePanel({640, 300});
    const QList<MessageSection> &sections = state->history.messageSections();
    ASSERT_EQ(sections.size(), 3);
    const QList<QWidget *> sectionWidgets = view.findChildren<QWidget *>(QStringLiteral("historySection"));
    ASSERT_EQ(sectionWidgets.size(), 3);
    const auto documentTop = [&](int index) { return sectionWidgets.at(index)->mapTo(&view, QPoint(0, 0)).y(); };

    // Not pinned: always the first day, wherever the list is.
    scrollTo(documentTop(1));
    QTest::qWait(0);
    EXPECT_EQ(state->history.activeMessageSectionLabel(), sections.at(0).label);

    // Pinned: the last day whose top has passed under the header.
    const auto scrollPinned = [&](int value) {
        state->historyPanel.setHomeScroll(state->historyPanel.homeScrollOffsetFromTop(), true);
        scrollTo(value);
    };
    scrollPinned(documentTop(1) - 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->history.activeMessageSectionLabel() == sections.at(1).label; }));
    EXPECT_EQ(view.header()->isVisible(), false); // the pinned copy shows instead
    scrollPinned(documentTop(2) - 20 - 44);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->history.activeMessageSectionLabel() == sections.at(2).label; }));
    scrollPinned(documentTop(1) - 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->history.activeMessageSectionLabel() == sections.at(0).label; }));
}

TEST_F(HistoryPanelTest, HoverBarNeedsThePointerToMoveAndHidesWhileTheListScrolls)
{
    show({record(QStringLiteral("hello"))});
    HistoryPanelView &view = makePanel({640, 600});
    RodaMessageRow *row = rowWithText(view, QStringLiteral("hello"));
    ASSERT_TRUE(row);
    ScrollActivityStore &scroll = state->scrollActivity;
    const auto enter = [](QWidget *widget) {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(widget, &event);
    };
    const auto leave = [](QWidget *widget) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    };

    // Content that scrolled under a resting pointer does not count.
    scroll.noteScrollActivity();
    clock.advance(ScrollActivityStore::scrollEndDelay);
    enter(row);
    EXPECT_FALSE(row->isActionBarShown());
    scroll.setLastMouseMoveUptime(scroll.lastScrollUptime() + 1);
    enter(row);
    EXPECT_TRUE(row->isActionBarShown());

    // Scrolling hides it, and entering meanwhile changes nothing.
    scroll.noteScrollActivity();
    clock.advance(std::chrono::milliseconds(0));
    EXPECT_FALSE(row->isActionBarShown());
    EXPECT_FALSE(row->isHovering());
    scroll.setLastMouseMoveUptime(scroll.lastScrollUptime() + 1);
    enter(row);
    EXPECT_FALSE(row->isHovering());
    clock.advance(ScrollActivityStore::scrollEndDelay);
    enter(row);
    EXPECT_TRUE(row->isActionBarShown());
    leave(row);
    EXPECT_FALSE(row->isActionBarShown());

    // In batch mode the bar stays away and the context menu is gone.
    state->historyMutations.setHistoryBatchDeleteMode(true);
    enter(row);
    EXPECT_FALSE(row->isActionBarShown());

    // A withheld record (which the list leaves out, but a row may still be made for) copies nothing.
    bool copied = false;
    RodaMessageRow withheld(RodaMessage{.id = QUuid::createUuid(), .text = QStringLiteral("secret"), .isRiskBlocked = true}, true,
                            scroll, pasteboard,
                            {.onCopy = [&] { copied = true; }, .fullTextProvider = [] { return QStringLiteral("secret"); }});
    pasteboard.writeText(QStringLiteral("the user's own clipboard"));
    withheld.perform(RodaMessageRow::Action::copy);
    EXPECT_EQ(pasteboard.text(), QStringLiteral("the user's own clipboard"));
    EXPECT_FALSE(copied);
}

TEST_F(HistoryPanelTest, HoverBarFollowsThePointerInTheOrderQtReportsIt)
{
    QList<UsageHistoryPresentation> items;
    for (int i = 0; i < 12; ++i)
        items.append(record(QStringLiteral("record %1").arg(i)));
    show(items);
    HistoryPanelView &view = makePanel({640, 300});
    // As the home page does for its window.
    new MouseMoveMonitor(*area, [this] { state->scrollActivity.noteMouseMove(); });
    ScrollActivityStore &scroll = state->scrollActivity;
    // The pointer moved by the window system: Qt sends the enter and leave a movement causes
    // before the movement itself.
    const auto movePointer = [this](QPoint to) { QTest::mouseMove(area->windowHandle(), to); };
    const auto centreOf = [this](const QWidget *widget) { return widget->mapTo(area.get(), widget->rect().center()); };
    const auto rowAt = [this](QPoint point) -> RodaMessageRow * {
        for (QWidget *widget = area->childAt(point); widget; widget = widget->parentWidget()) {
            if (auto *row = qobject_cast<RodaMessageRow *>(widget))
                return row;
        }
        return nullptr;
    };
    const QList<RodaMessageRow *> rows = view.rows();
    ASSERT_GE(rows.size(), 3);
    // Content moving under a resting pointer, by a row: the scroll step, then the enter of the
    // row now under the pointer, with no movement.
    const int rowPitch = rows.at(1)->y() - rows.at(0)->y();
    const auto scrollUnderPointer = [&](QPoint pointer) {
        scroll.noteScrollActivity();
        scrollTo(area->verticalScrollBar()->value() + rowPitch);
        RodaMessageRow *under = rowAt(pointer);
        if (!under)
            return under;
        QEnterEvent enter(under->mapFrom(area.get(), QPointF(pointer)), QPointF(pointer), area->mapToGlobal(QPointF(pointer)));
        QCoreApplication::sendEvent(under, &enter);
        return under;
    };

    // A new user's first movement onto a row.
    movePointer(centreOf(rows.at(1)));
    EXPECT_TRUE(rows.at(1)->isActionBarShown());
    movePointer(centreOf(rows.at(2)));
    EXPECT_FALSE(rows.at(1)->isActionBarShown());
    EXPECT_TRUE(rows.at(2)->isActionBarShown());

    // Content scrolled under the resting pointer shows no bar, not even once scrolling has ended.
    const QPoint resting = centreOf(rows.at(2));
    RodaMessageRow *under = scrollUnderPointer(resting);
    ASSERT_TRUE(under);
    ASSERT_NE(under, rows.at(2));
    clock.advance(0ms);
    EXPECT_FALSE(rows.at(2)->isActionBarShown());
    EXPECT_FALSE(under->isActionBarShown());
    // A movement within the row while the list still scrolls shows none either.
    movePointer(resting + QPoint(4, 0));
    EXPECT_FALSE(under->isActionBarShown());
    clock.advance(ScrollActivityStore::scrollEndDelay);
    EXPECT_FALSE(under->isActionBarShown());
    // The pointer moving within the row after scrolling has ended does.
    movePointer(resting + QPoint(8, 0));
    EXPECT_TRUE(under->isActionBarShown());

    // The first movement after a scroll enters another row: that entry is real.
    under = scrollUnderPointer(resting + QPoint(8, 0));
    ASSERT_TRUE(under);
    clock.advance(ScrollActivityStore::scrollEndDelay);
    ASSERT_FALSE(under->isActionBarShown());
    RodaMessageRow *next = rowAt(resting + QPoint(8, 0) + QPoint(0, under->height()));
    ASSERT_TRUE(next);
    ASSERT_NE(next, under);
    movePointer(centreOf(next));
    EXPECT_TRUE(next->isActionBarShown());

    // In batch mode neither an entry nor a movement counts.
    state->historyMutations.setHistoryBatchDeleteMode(true);
    movePointer(centreOf(under));
    movePointer(centreOf(under) + QPoint(4, 0));
    EXPECT_FALSE(under->isHovering());
}

TEST_F(HistoryPanelTest, ANewRecordKeepsTheOtherRowsAndTheirHover)
{
    const QList<UsageHistoryPresentation> earlier{record(QStringLiteral("today")), record(QStringLiteral("before"), 2)};
    show(earlier);
    HistoryPanelView &view = makePanel({640, 600});
    const QPointer<RodaMessageRow> today = rowWithText(view, QStringLiteral("today"));
    const QPointer<RodaMessageRow> before = rowWithText(view, QStringLiteral("before"));
    ASSERT_TRUE(today && before);
    state->scrollActivity.setLastMouseMoveUptime(state->scrollActivity.lastScrollUptime() + 1);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(before, &enter);
    ASSERT_TRUE(before->isActionBarShown());

    // A dictation finishes: a record on top, the totals change.
    show(QList<UsageHistoryPresentation>{record(QStringLiteral("just said"))} + earlier);
    state->history.refreshHomeStatCardModels({3, 30, 60, 20});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(today && before);
    EXPECT_TRUE(before->isActionBarShown());
    EXPECT_EQ(view.rows().size(), 3);
    EXPECT_EQ(view.rows().first()->message().text, QStringLiteral("just said"));

    // A changed record gets a new row; a deleted one loses its row.
    QList<UsageHistoryPresentation> changed = earlier;
    changed[0].title = changed[0].snippet = QStringLiteral("today, mended");
    show({changed[0]});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(today);
    EXPECT_FALSE(before);
    ASSERT_EQ(view.rows().size(), 1);
    EXPECT_EQ(view.rows().first()->message().text, QStringLiteral("today, mended"));
    EXPECT_TRUE(view.sectionLabels().isEmpty());
}

// Each row as tall as its own layout asks at its width, as wide as its card, the rows of a card
// one under the other with a divider between each two.
bool rowsFitTheirText(HistoryPanelView &view)
{
    const QList<RodaMessageRow *> rows = view.rows();
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const RodaMessageRow &row = *rows[index];
        if (row.height() != row.layout()->totalHeightForWidth(row.width()) || row.width() != row.parentWidget()->width())
            return false;
        const bool sameCard = index > 0 && row.parentWidget() == rows[index - 1]->parentWidget();
        if (sameCard && row.y() != rows[index - 1]->geometry().bottom() + 2)
            return false;
    }
    return true;
}

TEST_F(HistoryPanelTest, ARowsHeightFollowsItsTextAndTheWidth)
{
    const QString oneLine = QStringLiteral("A few words.");
    const QString twoLines = QStringLiteral("A sentence that somebody dictated into an editor, and another one after it, "
                                            "somewhat longer.");
    const QString endless = twoLines.repeated(20);
    show({record(oneLine), record(twoLines), record(endless), record(oneLine, 1)});
    HistoryPanelView &view = makePanel({640, 2000});
    RodaMessageRow *shortRow = rowWithText(view, oneLine);
    RodaMessageRow *longRow = rowWithText(view, twoLines);
    RodaMessageRow *endlessRow = rowWithText(view, endless);
    ASSERT_TRUE(shortRow && longRow && endlessRow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return longRow->width() > 0 && rowsFitTheirText(view); }));
    EXPECT_LT(shortRow->height(), longRow->height());
    EXPECT_LT(longRow->height(), endlessRow->height());
    const int fiveLines = endlessRow->height();

    // A wider window re-wraps: the sentences fit on one line; the endless text keeps its five.
    const int narrow = longRow->width();
    area->resize(1600, 2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return longRow->width() > narrow && rowsFitTheirText(view); }));
    EXPECT_EQ(longRow->height(), shortRow->height());
    EXPECT_EQ(endlessRow->height(), fiveLines);

    // Batch mode's checkboxes narrow the text: a line that just fits wraps.
    area->resize(640, 2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return longRow->width() == narrow && rowsFitTheirText(view); }));
    const QWidget &column = *shortRow->findChild<QWidget *>(QStringLiteral("historyRowText"));
    QString justFits = QStringLiteral("word");
    while (QFontMetricsF(column.font()).horizontalAdvance(justFits + QStringLiteral(" word")) < column.width() - 4)
        justFits += QStringLiteral(" word");
    show(QList<UsageHistoryPresentation>{record(justFits), record(oneLine), record(twoLines)});
    RodaMessageRow *fitting = rowWithText(view, justFits);
    ASSERT_TRUE(fitting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fitting->width() == narrow && rowsFitTheirText(view); }));
    const int oneLineHeight = fitting->height();
    state->historyMutations.setHistoryBatchDeleteMode(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fitting->height() > oneLineHeight && rowsFitTheirText(view); }));
}

TEST_F(HistoryPanelTest, DaysAreBuiltAsTheyComeIntoView)
{
    QList<UsageHistoryPresentation> items;
    for (int day = 0; day < 100; ++day) {
        items.append(record(QStringLiteral("day %1 first").arg(day), day));
        items.append(record(QStringLiteral("day %1 second").arg(day), day));
    }
    show(items);
    HistoryPanelView &view = makePanel({640, 400});
    QTest::qWait(0);
    EXPECT_LT(view.rows().size(), items.size());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            scrollTo(100000);
            return view.rows().size() == items.size();
        },
        testsupport::waitLimitMs));
    EXPECT_EQ(view.sectionLabels().size(), 99);
}

TEST_F(HistoryPanelTest, RowMenuClosesUnharmedWhenAHistoryChangeTakesItsRow)
{
    show({record(QStringLiteral("first"))});
    HistoryPanelView &view = makePanel({640, 600});
    const QPointer<RodaMessageRow> row = rowWithText(view, QStringLiteral("first"));
    ASSERT_TRUE(row);
    // A dictation finishes while the menu is up; a menu that ran a loop of its own is ended after.
    QTimer::singleShot(0, &view, [this] { show({record(QStringLiteral("second"))}); });
    QTimer::singleShot(0, &view, [] {
        QTimer::singleShot(0, [] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
    });
    const QPoint inside = row->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, row->mapToGlobal(inside));
    QCoreApplication::sendEvent(row, &event);
    const QPointer<QMenu> menu = view.window()->findChild<QMenu *>(QStringLiteral("historyRowContextMenu"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row && !menu; }));
    ASSERT_EQ(view.rows().size(), 1);
    EXPECT_EQ(view.rows().first()->message().text, QStringLiteral("second"));
}

TEST_F(HistoryPanelTest, PinnedHeaderShowsOnceTheStatisticsFoldOverAHistory)
{
    QWidget host;
    host.resize(700, 500);
    PinnedHistoryHeaderView pinned(*state, host, 30);
    host.show();
    state->historyPanel.setHomeScroll(80, true);
    EXPECT_FALSE(pinned.isVisible()); // no history: nothing to pin

    show({record(QStringLiteral("hello"))});
    EXPECT_TRUE(pinned.isVisible());
    EXPECT_EQ(pinned.width(), 700);
    EXPECT_EQ(pinned.header()->label(), state->history.messageSections().first().label);
    // Its menu opens below its button, and arms like the panel's.
    state->historyPanel.setHistoryActionMenuPresented(true);
    ASSERT_TRUE(pinned.menuLayer()->menu());
    EXPECT_GT(pinned.menuLayer()->menu()->y(), pinned.header()->geometry().bottom());

    state->historyPanel.setHomeScroll(0, false);
    EXPECT_FALSE(pinned.isVisible());
}

TEST_F(HistoryPanelTest, ConfirmationCardsCancelFromBothButtonsAndFollowTheSelectionAndLanguage)
{
    int cancels = 0;
    int confirms = 0;
    qint64 count = 0;
    std::unique_ptr<DashboardDialogCard> card(
        historydialogs::batchHistoryDeletionDialog([&] { return count; }, [&] { ++cancels; }, [&] { ++confirms; }, nullptr));
    card->resize(380, card->heightForWidth(380));
    card->show();
    EXPECT_EQ(card->title(), QStringLiteral("Delete the selected records?"));
    EXPECT_EQ(card->message(), QStringLiteral("Deleted records can't be recovered."));
    count = 2;
    card->refreshTexts();
    EXPECT_EQ(card->message(), QStringLiteral("2 records selected. Deleted records can't be recovered."));

    click(card->findChild<QWidget *>(QStringLiteral("dialogClose")));
    click(card->findChild<QWidget *>(QStringLiteral("dialogCancel")));
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(confirms, 0);
    QWidget *confirm = card->findChild<QWidget *>(QStringLiteral("dialogConfirm"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(confirm, &enter);
    EXPECT_TRUE(card->isConfirmHovering());
    click(confirm);
    EXPECT_EQ(confirms, 1);

    LocalizationManager::shared().setLanguage(AppLanguage::zhHans);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->title() == QStringLiteral("删除选中的记录？"); }));
    EXPECT_EQ(card->message(), QStringLiteral("已选 2 条，删除后无法恢复。"));
}

} // namespace
