#include "tests/dashboard/ManualDelayedCalls.h"
#include "tests/dashboard/PendingCalls.h"

#include "dashboard/DashboardToasts.h"
#include "dashboard/HistoryMutations.h"

#include "core/LocalizationManager.h"

#include <gtest/gtest.h>

namespace {

struct HistoryMutationsFixture : testing::Test
{
    ~HistoryMutationsFixture() override
    {
        deletions.answerRemaining(false);
        clears.answerRemaining(false);
        batches.answerRemaining(false);
    }

    ManualDelayedCalls clock;
    DashboardToasts toasts{clock};
    PendingCalls<bool, QUuid> deletions;
    PendingCalls<bool, int> clears;
    PendingCalls<bool, QList<QUuid>> batches;
    QStringList events;
    HistoryMutations mutations{{[this](QUuid id) { return deletions.call(id); }, [this] { return clears.call(0); },
                                [this](QList<QUuid> ids) { return batches.call(ids); },
                                [this](const UsageAnalyticsEvent &event) { events.append(event.name()); }},
                               toasts};

    static RodaMessage message()
    {
        RodaMessage row;
        row.id = QUuid::createUuid();
        return row;
    }
};

} // namespace

TEST_F(HistoryMutationsFixture, AConfirmationClosesItsDialogAtOnceAndReportsTheOutcomeLater)
{
    const struct
    {
        const char *operation;
        bool succeeded;
        std::optional<QString> homeToast;
        std::optional<QString> retryToast;
        const char *event;
    } cases[] = {
        {"single", true, QStringLiteral("Deleted"), std::nullopt, "history_delete"},
        {"single", false, std::nullopt, QStringLiteral("Couldn't delete. Please try again."), "history_delete"},
        {"clear", true, QStringLiteral("Deleted"), std::nullopt, "history_cleared"},
        {"clear", false, std::nullopt, QStringLiteral("Couldn't clear the history. Please try again."), "history_cleared"},
    };
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    for (const auto &example : cases) {
        SCOPED_TRACE(example.operation);
        const bool single = qstrcmp(example.operation, "single") == 0;
        if (single) {
            mutations.requestMessageDeletion(message());
            mutations.confirmDeleteHistoryMessage(*mutations.pendingDeleteMessage());
            EXPECT_EQ(mutations.pendingDeleteMessage(), std::nullopt);
        } else {
            mutations.presentClearHistoryDialog();
            mutations.confirmClearHistory();
            EXPECT_FALSE(mutations.isPresentingClearHistoryDialog());
        }
        EXPECT_EQ(events.last(), QString::fromLatin1(example.event));
        EXPECT_EQ(toasts.homeToastMessage(), std::nullopt);
        if (single)
            deletions.answer(deletions.count() - 1, example.succeeded);
        else
            clears.answer(clears.count() - 1, example.succeeded);
        EXPECT_EQ(toasts.homeToastMessage(), example.homeToast);
        EXPECT_EQ(toasts.retryToastMessage(), example.retryToast);
        clock.advance(std::chrono::milliseconds(2200));
    }
}

TEST_F(HistoryMutationsFixture, ASecondConfirmationWhileOneRunsStartsItsOwnDeletion)
{
    const RodaMessage first = message();
    mutations.requestMessageDeletion(first);
    mutations.confirmDeleteHistoryMessage(first);
    mutations.requestMessageDeletion(message());
    mutations.confirmDeleteHistoryMessage(*mutations.pendingDeleteMessage());
    mutations.presentClearHistoryDialog();
    mutations.confirmClearHistory();
    EXPECT_EQ(deletions.count(), 2);
    EXPECT_EQ(clears.count(), 1);
    EXPECT_EQ(
        events,
        (QStringList{QStringLiteral("history_delete"), QStringLiteral("history_delete"), QStringLiteral("history_cleared")}));
    // Every dialog closes at its confirmation.
    EXPECT_FALSE(mutations.pendingDeleteMessage());
    EXPECT_FALSE(mutations.isPresentingClearHistoryDialog());

    // Each ends with its own toast.
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    deletions.answer(1, false);
    EXPECT_EQ(toasts.retryToastMessage(), QStringLiteral("Couldn't delete. Please try again."));
    clock.advance(std::chrono::milliseconds(2200));
    deletions.answer(0, true);
    EXPECT_EQ(toasts.homeToastMessage(), QStringLiteral("Deleted"));
    clock.advance(std::chrono::milliseconds(2200));
    clears.answer(0, true);
    EXPECT_EQ(toasts.homeToastMessage(), QStringLiteral("Deleted"));
}

TEST_F(HistoryMutationsFixture, ABatchSendsTheSelectionOfItsMomentAndOnlySuccessLeavesBatchMode)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    mutations.setHistoryBatchDeleteMode(true);
    mutations.setBatchSelected(a, true);
    mutations.setBatchSelected(b, true);
    mutations.presentBatchDeleteDialog();
    mutations.confirmBatchHistoryDeletion();
    EXPECT_FALSE(mutations.isPresentingBatchDeleteDialog());
    mutations.setBatchSelected(a, false);
    ASSERT_EQ(batches.count(), 1);
    EXPECT_EQ(QSet<QUuid>(batches.arguments(0).cbegin(), batches.arguments(0).cend()), (QSet<QUuid>{a, b}));

    batches.answer(0, false);
    EXPECT_TRUE(mutations.isHistoryBatchDeleteMode());
    EXPECT_EQ(mutations.selectedBatchHistoryIDs(), QSet<QUuid>{b});

    mutations.confirmBatchHistoryDeletion();
    batches.answer(1, true);
    EXPECT_FALSE(mutations.isHistoryBatchDeleteMode());
    EXPECT_TRUE(mutations.selectedBatchHistoryIDs().isEmpty());
    EXPECT_EQ(events.count(QStringLiteral("history_deleted_batch")), 2);
}

TEST_F(HistoryMutationsFixture, AnAnswerAfterTheWindowWentChangesNothing)
{
    auto owned = std::make_unique<HistoryMutations>(
        HistoryMutations::Services{[this](QUuid id) { return deletions.call(id); }, [this] { return clears.call(0); },
                                   [this](QList<QUuid> ids) { return batches.call(ids); }, [](const UsageAnalyticsEvent &) {}},
        toasts);
    owned->confirmDeleteHistoryMessage(message());
    owned.reset();
    deletions.answer(0, true);
    EXPECT_EQ(toasts.homeToastMessage(), std::nullopt);
}
