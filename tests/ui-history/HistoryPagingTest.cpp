#include "tests/support/WaitLimit.h"
#include "tests/ui-dashboard/DashboardWindowFixture.h"
#include "tests/usage/UsageDashboardFixture.h"

#include "ui/dashboard/history/HistoryPanelView.h"
#include "ui/dashboard/history/RodaMessageRow.h"

#include "dictation/RodaRetryCenter.h"
#include "platform/testing/InMemoryPasteboard.h"
#include "speech/OfflineRecordingStore.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// A dashboard window state of its own, made as the window tests make it.
struct Window : DashboardWindowFixture
{
    void TestBody() override {}
};

class HistoryPagingTest : public UsageDashboardTest
{
};

TEST_F(HistoryPagingTest, ScrollingToTheEndPagesTheWholeServiceHistoryIntoThePanel)
{
    constexpr int sessions = 2 * UsageDashboardViewModel::historyPageSize + 17;
    for (int i = 1; i <= sessions; ++i)
        addRecord(userID, QStringLiteral("s%1").arg(i), QStringLiteral("said %1").arg(i));
    UsageDashboardViewModel &usage = makeModel();
    ASSERT_EQ(usage.historyItems().size(), UsageDashboardViewModel::historyPageSize);

    Window window;
    DashboardWindowState &state = *window.state;
    // What the window's observers do with the usage model's history.
    state.history.updateMessages(usage.historyItems());
    QObject::connect(&usage, &UsageDashboardViewModel::historyItemsChanged, &state,
                     [&state](const QList<UsageHistoryPresentation> &items) { state.history.updateMessages(items); });

    OfflineRecordingStore offline(folder.filePath(QStringLiteral("offline")));
    RodaRetryCenter retryCenter(offline, *store);
    InMemoryPasteboard pasteboard;
    QScrollArea area;
    area.setWidgetResizable(true);
    auto *panel = new HistoryPanelView(state, {usage, retryCenter, pasteboard, [] { return QStringLiteral("fn"); }, {}});
    area.setWidget(panel);
    area.resize(640, 500);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    const auto scrollToEnd = [&] {
        QScrollBar *bar = area.verticalScrollBar();
        bar->setValue(bar->maximum());
        state.historyPanel.setHomeScroll(bar->value(), false);
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            scrollToEnd();
            return panel->rows().size() == sessions && !usage.hasMoreRemoteHistory() && !usage.isLoadingRemoteHistory();
        },
        testsupport::waitLimitMs));
    EXPECT_EQ(requests(TranscribeHistoryService::historyPath), 3);
    EXPECT_TRUE(state.historyPanel.hasUnlockedHistoryPagination());
    QStringList texts;
    for (const RodaMessageRow *row : panel->rows())
        texts.append(row->message().text);
    EXPECT_TRUE(texts.contains(QStringLiteral("said 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("said %1").arg(sessions)));
}

} // namespace
