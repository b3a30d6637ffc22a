#include "dictation/OutcomeRecording.h"

#include "tests/dictation/CoordinatorFixture.h"
#include "tests/support/LogCapture.h"

#include "core/Localization.h"
#include "speech/OfflineTranscriptionItem.h"

#include <gtest/gtest.h>

namespace {

const QString dictated = QStringLiteral("请把会议改到周三下午");

class OutcomeRecordingTest : public CoordinatorTest
{
protected:
    OutcomeRecording &outcome() { return coordinator().outcome(); }

    // The request as a running dictation leaves it: metrics and a pending end-of-recognition event.
    void beginRequest(const QString &requestID)
    {
        DictationMetrics metrics;
        metrics.startAt = clock->now() - 3;
        metrics.recordingDuration = 2;
        state().dictationMetrics.insert(requestID, metrics);
        EndASRAnalyticsContext context;
        context.requestID = requestID;
        context.terminationType = QStringLiteral("user");
        state().pendingEndASR.insert(requestID, context);
    }

    const UsageHistoryEntry &newestRow() const { return usageStore->history().first(); }
};

TEST_F(OutcomeRecordingTest, TypedTextAddsToTheTotalsWritesASuccessRowAndClosesItsAnalytics)
{
    beginRequest(QStringLiteral("req"));
    outcome().recordUsageInsertion(QStringLiteral("hello brave new world"), QStringLiteral("gedit"), true, QStringLiteral("req"),
                                   QStringLiteral("session-1"), 3);

    const UsageMetrics &metrics = usageStore->metrics();
    EXPECT_DOUBLE_EQ(metrics.totalDictationSeconds, 3);
    EXPECT_EQ(metrics.totalDictationWords, 4);
    EXPECT_EQ(metrics.totalDictationSessions, 1);
    EXPECT_DOUBLE_EQ(metrics.estimatedTypingSecondsSaved, 4.0 / 40 * 60 - 3);

    const UsageHistoryEntry &row = newestRow();
    EXPECT_EQ(row.kind, UsageHistoryEntry::Kind::dictation);
    EXPECT_EQ(row.title, localizedString(QStringLiteral("usage_store_polished_insertion")));
    EXPECT_EQ(row.words, 4);
    EXPECT_EQ(row.durationSeconds, 3);
    EXPECT_EQ(row.context.appName, QStringLiteral("gedit"));
    EXPECT_EQ(row.context.deviceID, deviceID);
    EXPECT_EQ(row.context.requestID, QStringLiteral("req"));
    EXPECT_EQ(row.extraValue(QStringLiteral("mode")), QStringLiteral("polished"));
    EXPECT_EQ(row.extraValue(QStringLiteral("sessionId")), QStringLiteral("session-1"));
    EXPECT_EQ(row.fullText, QStringLiteral("hello brave new world"));

    EXPECT_EQ(events(QStringLiteral("dictation_pipeline_complete")).size(), 1);
    const auto ended = events(QStringLiteral("end_asr"));
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.first().params.value(QStringLiteral("is_success")), AnalyticsValue(true));
    EXPECT_TRUE(statsRefresh->isPending());
    EXPECT_TRUE(waitFor([&] { return referralRefreshes == 1; }));
}

TEST_F(OutcomeRecordingTest, EmptyTextAndNegativeDurationAddNothingNegative)
{
    const struct
    {
        const char *name;
        QString text;
        double duration;
        qint64 words;
        double seconds;
        double saved;
    } cases[] = {
        {"empty text", QString(), 2, 0, 2, 0},
        {"negative duration", QStringLiteral("one two"), -5, 2, 0, 3},
        {"slow speech saves nothing", QStringLiteral("one"), 10, 1, 10, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const UsageMetrics before = usageStore->metrics();
        outcome().recordUsageInsertion(c.text, std::nullopt, false, QStringLiteral("req"), QString(), c.duration);
        EXPECT_EQ(usageStore->metrics().totalDictationWords - before.totalDictationWords, c.words);
        EXPECT_DOUBLE_EQ(usageStore->metrics().totalDictationSeconds - before.totalDictationSeconds, c.seconds);
        EXPECT_DOUBLE_EQ(usageStore->metrics().estimatedTypingSecondsSaved - before.estimatedTypingSecondsSaved, c.saved);
        EXPECT_EQ(newestRow().durationSeconds, c.seconds);
        EXPECT_EQ(newestRow().title, localizedString(QStringLiteral("usage_store_quick_insertion")));
        EXPECT_FALSE(newestRow().hasExtra(QStringLiteral("sessionId")));
    }
    EXPECT_EQ(newestRow().summary, UsageStore::summary(QStringLiteral("one")));
    EXPECT_EQ(usageStore->history().last().summary, localizedString(QStringLiteral("usage_empty_content")));
}

TEST_F(OutcomeRecordingTest, ToastResultsFollowTheirContext)
{
    using Style = HandsFreeToastStyle;
    const struct
    {
        DictationToastContext context;
        std::optional<Style> style;
        QString title;
    } cases[] = {
        {DictationToastContext::voice, Style::generic, localizedString(QStringLiteral("app_toast_voice_result_no_cursor"))},
        {DictationToastContext::wakeWordTask, Style::generic, localizedString(QStringLiteral("app_toast_task_result_no_cursor"))},
        {DictationToastContext::command, Style::generic, localizedString(QStringLiteral("app_toast_command_result_no_cursor"))},
        {DictationToastContext::handsFree, Style::result,
         localizedString(QStringLiteral("handsfree_toast_speech_transcription_result"))},
        {DictationToastContext::retryTranscription, std::nullopt, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.context));
        handsFreeToast.card.reset();
        recordingViewModel.setStatus(RecordingStatus::polishing());
        recordingViewModel.setStreamingText(QStringLiteral("partial"));
        recordingViewModel.setPolishingProgress(0.5);
        recordingViewModel.setHandsFreeActive(true, [] {});
        state().handsFreeActive = true;
        capsulePanel.visible = true;

        outcome().presentToastResult(c.context, dictated);

        EXPECT_EQ(recordingViewModel.status(), RecordingStatus::idle());
        EXPECT_TRUE(recordingViewModel.streamingText().isEmpty());
        EXPECT_EQ(recordingViewModel.polishingProgress(), 0);
        EXPECT_FALSE(recordingViewModel.handsFreeActive());
        EXPECT_FALSE(state().handsFreeActive);
        EXPECT_FALSE(capsulePanel.visible);
        ASSERT_EQ(handsFreeToast.card.has_value(), c.style.has_value());
        if (c.style) {
            EXPECT_EQ(handsFreeToast.card->style, *c.style);
            EXPECT_EQ(handsFreeToast.card->text, dictated);
            EXPECT_EQ(handsFreeToast.card->title, c.title);
            EXPECT_EQ(handsFreeToast.card->autoHideAfter, 0);
        }
    }
}

TEST_F(OutcomeRecordingTest, ToastDeliveryShowsRecordsAndTracesWithoutTheText)
{
    LogCapture log;
    beginRequest(QStringLiteral("req"));
    state().activeRequestID = QStringLiteral("req");
    state().previousActiveApplication = DictationRig::editor();
    state().lastStreamingText = dictated;
    recordingViewModel.setActiveRequestID(QStringLiteral("req"));

    const QMap<QString, QString> callerExtra{{QStringLiteral("targetApp"), QStringLiteral("caller")}};
    QCoro::waitFor(outcome().completeToastDelivery(
        dictated, QStringLiteral("req"), QStringLiteral("session-1"), false, std::nullopt, DictationToastContext::voice,
        QStringLiteral("inject.error.toast"), QStringLiteral("注入失败，语音结果已保存至 Toast"), callerExtra, 2));

    ASSERT_TRUE(handsFreeToast.card.has_value());
    EXPECT_EQ(handsFreeToast.card->text, dictated);
    EXPECT_EQ(newestRow().kind, UsageHistoryEntry::Kind::dictation);
    EXPECT_EQ(newestRow().fullText, dictated);
    EXPECT_EQ(usageStore->metrics().totalDictationSessions, 1);
    EXPECT_EQ(events(QStringLiteral("dictation_pipeline_complete")).size(), 1);
    EXPECT_FALSE(state().activeRequestID.has_value());
    EXPECT_FALSE(state().previousActiveApplication.has_value());
    EXPECT_TRUE(state().lastStreamingText.isEmpty());
    EXPECT_FALSE(recordingViewModel.activeRequestID().has_value());

    const QString traces = log.allText();
    EXPECT_TRUE(traces.contains(QStringLiteral("inject.error.toast")));
    EXPECT_TRUE(traces.contains(localizedString(QStringLiteral("app_toast_voice_result_saved"))));
    EXPECT_TRUE(traces.contains(QStringLiteral("caller")));
    EXPECT_FALSE(traces.contains(dictated));
}

// A suppressed request (a later dictation has taken over) and a request that a newer recording has
// replaced as the active one are recorded in full, but leave the running recording's capsule and
// fields alone; only the replaced one shows its result card.
TEST_F(OutcomeRecordingTest, ToastDeliveryOfAnOlderDictationLeavesTheActiveOneAlone)
{
    const struct
    {
        const char *name;
        bool suppressed;
        bool toastShown;
    } cases[] = {
        {"suppressed", true, false},
        {"replaced by a newer recording", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        handsFreeToast.card.reset();
        state().suppressedResultRequestIDs.clear();
        if (c.suppressed)
            state().suppressedResultRequestIDs.insert(QStringLiteral("old"));
        state().activeRequestID = QStringLiteral("new");
        state().previousActiveApplication = DictationRig::editor();
        state().isRecording = true;
        state().handsFreeActive = true;
        recordingViewModel.setActiveRequestID(QStringLiteral("new"));
        recordingViewModel.setStatus(RecordingStatus::listening());
        capsulePanel.visible = true;
        const qsizetype rows = usageStore->history().size();

        QCoro::waitFor(outcome().completeToastDelivery(dictated, QStringLiteral("old"), QString(), false, std::nullopt,
                                                       DictationToastContext::voice, QStringLiteral("inject.error.toast"),
                                                       QString(), {}, 1));

        EXPECT_EQ(handsFreeToast.card.has_value(), c.toastShown);
        EXPECT_EQ(usageStore->history().size(), rows + 1);
        EXPECT_EQ(state().activeRequestID, QStringLiteral("new"));
        EXPECT_TRUE(state().previousActiveApplication.has_value());
        EXPECT_EQ(recordingViewModel.activeRequestID(), QStringLiteral("new"));
        EXPECT_EQ(recordingViewModel.status(), RecordingStatus::listening());
        EXPECT_TRUE(capsulePanel.visible);
        EXPECT_TRUE(state().handsFreeActive);
        state().isRecording = false;
    }
}

TEST_F(OutcomeRecordingTest, FailureRowNamesTheApplicationTheMessageAndTheKeptRecording)
{
    beginRequest(QStringLiteral("req"));
    recordingViewModel.setActiveRequestID(QStringLiteral("req"));
    state().previousActiveApplication = DictationRig::editor();
    const QUuid kept = QUuid::createUuid();

    const QUuid rowID = outcome().recordFailureHistory(QStringLiteral("  网络不可用，点击重试 \n"), QStringLiteral("req"), kept);

    const UsageHistoryEntry &row = newestRow();
    EXPECT_EQ(row.id, rowID);
    EXPECT_EQ(row.kind, UsageHistoryEntry::Kind::dictationFailure);
    EXPECT_EQ(row.title, QStringLiteral("gedit"));
    EXPECT_EQ(row.summary, QStringLiteral("网络不可用，点击重试"));
    EXPECT_EQ(row.fullText, QStringLiteral("网络不可用，点击重试"));
    EXPECT_EQ(row.words, 0);
    EXPECT_FALSE(row.durationSeconds.has_value());
    EXPECT_EQ(row.context.requestID, QStringLiteral("req"));
    EXPECT_EQ(row.extraValue(QStringLiteral("retry_id")), OfflineTranscriptionItem::idText(kept));
    EXPECT_EQ(usageStore->metrics().totalDictationSessions, 0);

    EXPECT_FALSE(recordingViewModel.activeRequestID().has_value());
    EXPECT_FALSE(state().dictationMetrics.contains(QStringLiteral("req")));
    const auto ended = events(QStringLiteral("end_asr"));
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(textParam(ended.first().params, QStringLiteral("failed_reason")), QStringLiteral("  网络不可用，点击重试 \n"));
    EXPECT_TRUE(events(QStringLiteral("dictation_pipeline_complete")).isEmpty());
}

TEST_F(OutcomeRecordingTest, FailureWithoutMessageApplicationOrRequestFallsBackToTheGenericTitle)
{
    windows.frontmost.reset();
    recordingViewModel.setActiveRequestID(QStringLiteral("running"));
    const QString failed = localizedString(QStringLiteral("usage_dashboard_voice_input_failed"));

    outcome().recordFailureHistory(QStringLiteral("   "), std::nullopt, std::nullopt);

    const UsageHistoryEntry &row = newestRow();
    EXPECT_EQ(row.title, failed);
    EXPECT_EQ(row.summary, failed);
    EXPECT_EQ(row.fullText, QString());
    EXPECT_FALSE(row.context.appName.has_value());
    EXPECT_FALSE(row.hasExtra(QStringLiteral("retry_id")));
    EXPECT_EQ(recordingViewModel.activeRequestID(), QStringLiteral("running"));
    EXPECT_TRUE(events(QStringLiteral("end_asr")).isEmpty());
}

} // namespace
