#include "tests/support/RunTask.h"
#include "tests/support/WaitLimit.h"
#include "tests/ui-dashboard/DashboardWindowFixture.h"
#include "tests/usage/UsageDashboardFixture.h"

#include "ui/dashboard/history/HistoryPanelView.h"
#include "ui/dashboard/history/RodaMessageRow.h"

#include "core/Localization.h"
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

// The usage model's history in the history panel of a window state, as the window shows it.
struct ShownHistory
{
    ShownHistory(UsageDashboardViewModel &usage, UsageStore &store, const QString &offlineFolder)
        : offline(offlineFolder)
        , retryCenter(offline, store)
    {
        // What the window's observers do with the usage model's history.
        state.history.updateMessages(usage.historyItems());
        QObject::connect(&usage, &UsageDashboardViewModel::historyItemsChanged, &state,
                         [this](const QList<UsageHistoryPresentation> &items) { state.history.updateMessages(items); });
        area.setWidgetResizable(true);
        panel = new HistoryPanelView(state, {usage, retryCenter, pasteboard, [] { return QStringLiteral("fn"); }, {}});
        area.setWidget(panel);
        area.resize(640, 500);
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
    }

    QStringList rowTexts() const
    {
        QStringList texts;
        for (const RodaMessageRow *row : panel->rows())
            texts.append(row->message().text);
        return texts;
    }

    Window window;
    DashboardWindowState &state = *window.state;
    OfflineRecordingStore offline;
    RodaRetryCenter retryCenter;
    InMemoryPasteboard pasteboard;
    QScrollArea area;
    HistoryPanelView *panel = nullptr;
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

    ShownHistory shown(usage, *store, folder.filePath(QStringLiteral("offline")));
    const auto scrollToEnd = [&] {
        QScrollBar *bar = shown.area.verticalScrollBar();
        bar->setValue(bar->maximum());
        shown.state.historyPanel.setHomeScroll(bar->value(), false);
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            scrollToEnd();
            return shown.panel->rows().size() == sessions && !usage.hasMoreRemoteHistory() && !usage.isLoadingRemoteHistory();
        },
        testsupport::waitLimitMs));
    EXPECT_EQ(requests(TranscribeHistoryService::historyPath), 3);
    EXPECT_TRUE(shown.state.historyPanel.hasUnlockedHistoryPagination());
    const QStringList texts = shown.rowTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("said 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("said %1").arg(sessions)));
}

// A spoken command that was not carried out leaves one row, which shows the failure followed by
// what was said and copies the words. Once the service's history is merged (at the next start),
// the service's record of the same dictation takes the row's place: one row, with the words.
TEST_F(HistoryPagingTest, AFailedCommandsRowShowsAndCopiesWhatWasSaidUntilTheServicesRecordTakesItsPlace)
{
    UsageDashboardViewModel &usage = makeModel(HistoryOnly);
    ShownHistory shown(usage, *store, folder.filePath(QStringLiteral("offline")));
    const QString message = localizedString(QStringLiteral("app_selection_command_not_applied"));
    const QString spoken = QStringLiteral("make this sound formal");

    store->recordVoiceAgentFailure(message, QStringLiteral("gedit"), QStringLiteral("req-1"), spoken, QStringLiteral("s-1"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.panel->rows().size() == 1; }, testsupport::waitLimitMs));
    RodaMessageRow *row = shown.panel->rows().constFirst();
    EXPECT_TRUE(row->message().text.startsWith(message)) << row->message().text.toStdString();
    EXPECT_TRUE(row->message().text.endsWith(spoken)) << row->message().text.toStdString();
    ASSERT_TRUE(row->contextMenuActions().contains(RodaMessageRow::Action::copy));
    row->perform(RodaMessageRow::Action::copy);
    EXPECT_EQ(shown.pasteboard.text(), spoken);

    addRecord(userID, QStringLiteral("s-1"), spoken);
    waitIdle();
    testsupport::runTask(usage.loadRemoteHistoryIfNeeded(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.rowTexts() == QStringList{spoken}; }, testsupport::waitLimitMs))
        << shown.rowTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(store->history().size(), 1);
}

} // namespace
