#include "tests/dictation/FinalizationTest.h"
#include "tests/support/RunTask.h"

#include "overlays/RecordingViewModel.h"

using testsupport::runTask;

// The text goes into the application that had focus at key-down, even when a newer recording has
// since remembered another application and another is in front.
TEST_F(FinalizationTest, DeliversIntoTheKeyDownTarget)
{
    focusTextField();
    state().previousActiveApplication = otherApplication();
    windows.frontmost = otherApplication();

    runTask(coordinator().delivery().deliver(delivery(QStringLiteral("for the editor"), request())));

    EXPECT_EQ(pastedTexts, QStringList{QStringLiteral("for the editor")});
    ASSERT_FALSE(windows.activations.isEmpty());
    EXPECT_EQ(windows.activations.last(), editor());
    EXPECT_EQ(windows.frontmost, editor());
    EXPECT_EQ(state().previousActiveApplication, otherApplication());
}

// A delivered text resets the capsule and ends the request's fields; a suppressed one is still
// delivered and traced but leaves both to the newer dictation. No trace carries the text.
TEST_F(FinalizationTest, InjectionEndsTheDictationUnlessSuppressed)
{
    focusTextField();
    for (const bool suppressed : {false, true}) {
        SCOPED_TRACE(suppressed ? "suppressed" : "current");
        const QString id = suppressed ? QStringLiteral("req-old") : QStringLiteral("req-1");
        if (suppressed)
            state().suppressedResultRequestIDs.insert(id);
        state().activeRequestID = id;
        recordingViewModel.setActiveRequestID(id);
        recordingViewModel.setStatus(RecordingStatus::polishing());
        recordingViewModel.setPolishingProgress(1.0);
        capsulePanel.show();
        const QString text = QStringLiteral("secret plans for friday");

        runTask(coordinator().delivery().deliver(delivery(text, request(id))));

        EXPECT_TRUE(pastedTexts.contains(text));
        EXPECT_EQ(recordingViewModel.status(), suppressed ? RecordingStatus::polishing() : RecordingStatus::idle());
        EXPECT_EQ(recordingViewModel.polishingProgress(), suppressed ? 1.0 : 0.0);
        EXPECT_EQ(capsulePanel.visible, suppressed);
        EXPECT_EQ(state().activeRequestID.has_value(), suppressed);
        EXPECT_EQ(recordingViewModel.activeRequestID().has_value(), suppressed);
        const QStringList complete = traces(id, QStringLiteral("complete"));
        ASSERT_EQ(complete.size(), 1);
        EXPECT_TRUE(complete.first().contains(QStringLiteral("\"focus\": \"present\"")));
        EXPECT_TRUE(complete.first().contains(QStringLiteral("\"length\": \"%1\"").arg(text.size())));
        EXPECT_FALSE(allTraces(id).contains(QStringLiteral("secret")));
    }
}

// A delivered dictation is recorded as a success: its metrics close with the pipeline-complete
// event, its usage entry is written, and no failure row appears.
TEST_F(FinalizationTest, DeliveredDictationIsRecordedAsASuccess)
{
    focusTextField();
    DictationMetrics metrics;
    metrics.startAt = coordinator().now() - 3;
    metrics.recordingDuration = 2;
    metrics.asrDuration = 0.5;
    metrics.asrRequestCount = 1;
    state().dictationMetrics.insert(QStringLiteral("req-1"), metrics);

    runTask(coordinator().delivery().deliver(delivery(QStringLiteral("all went well"), request())));

    const auto completed = events(QStringLiteral("dictation_pipeline_complete"));
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(textParam(completed.first().params, QStringLiteral("request_id")), QStringLiteral("req-1"));
    EXPECT_EQ(textParam(completed.first().params, QStringLiteral("target_app")), QStringLiteral("gedit"));
    EXPECT_FALSE(state().dictationMetrics.contains(QStringLiteral("req-1")));
    EXPECT_EQ(historyOf(QStringLiteral("req-1"), UsageHistoryEntry::Kind::dictation).size(), 1);
    EXPECT_TRUE(historyOf(QStringLiteral("req-1"), UsageHistoryEntry::Kind::dictationFailure).isEmpty());
    const auto apm = events(QStringLiteral("apm"));
    ASSERT_FALSE(apm.isEmpty());
    EXPECT_EQ(textParam(apm.last().params, QStringLiteral("error")), QStringLiteral("inject_finish"));
}

// With no text field focused the text is still pasted, but the outcome says it may have landed
// nowhere rather than that it was delivered.
TEST_F(FinalizationTest, PasteWithoutTextFieldIsReportedAsSuch)
{
    runTask(coordinator().delivery().deliver(delivery(QStringLiteral("into nothing"), request())));

    EXPECT_EQ(pastedTexts, QStringList{QStringLiteral("into nothing")});
    EXPECT_EQ(traces(QStringLiteral("req-1"), QStringLiteral("inject.focus.missing")).size(), 1);
    const QStringList complete = traces(QStringLiteral("req-1"), QStringLiteral("complete"));
    ASSERT_EQ(complete.size(), 1);
    EXPECT_TRUE(complete.first().contains(QStringLiteral("未检测到可编辑文本控件")));
    EXPECT_FALSE(complete.first().contains(QStringLiteral("文本注入成功")));
    EXPECT_TRUE(complete.first().contains(QStringLiteral("\"focus\": \"missing\"")));
    const auto apm = events(QStringLiteral("apm"));
    ASSERT_FALSE(apm.isEmpty());
    EXPECT_EQ(textParam(apm.last().params, QStringLiteral("error")), QStringLiteral("inject_no_focus"));
}

// A text that cannot be typed leaves an injection failure in the history and is kept in the result
// toast, where it is recorded as the dictation.
TEST_F(FinalizationTest, FailedInjectionEndsInTheToast)
{
    focusTextField();
    pasteboard.refusedWrites = 1000;
    keys.available = false;

    runTask(coordinator().delivery().deliver(delivery(QStringLiteral("kept for later"), request())));

    EXPECT_TRUE(deliveredTexts().isEmpty());
    const auto failures = historyOf(QStringLiteral("req-1"), UsageHistoryEntry::Kind::injectionFailure);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().context.appName, QStringLiteral("gedit"));
    EXPECT_EQ(historyOf(QStringLiteral("req-1"), UsageHistoryEntry::Kind::dictation).size(), 1);
    EXPECT_EQ(traces(QStringLiteral("req-1"), QStringLiteral("inject.error")).size(), 1);
    EXPECT_EQ(traces(QStringLiteral("req-1"), QStringLiteral("inject.error.toast")).size(), 1);
    ASSERT_TRUE(handsFreeToast.card.has_value());
    EXPECT_EQ(handsFreeToast.card->text, QStringLiteral("kept for later"));
}

// A hands-free dictation is typed where a text field has the caret, which ends the latch;
// without one nothing is typed and the result is kept for the toast.
TEST_F(FinalizationTest, HandsFreeResultIsTypedOnlyIntoAFocusedField)
{
    const auto handsFree = [this](const QString &id) {
        return delivery(QStringLiteral("hands free"), request(id, RecordingCompletionBehavior::toast),
                        DictationToastContext::handsFree);
    };
    state().handsFreeActive = true;
    recordingViewModel.setHandsFreeActive(true, [] {});

    runTask(coordinator().delivery().deliver(handsFree(QStringLiteral("req-1"))));

    EXPECT_TRUE(pastedTexts.isEmpty());
    EXPECT_EQ(traces(QStringLiteral("req-1"), QStringLiteral("handsfree.cursor.missing")).size(), 1);

    focusTextField();
    state().handsFreeActive = true;
    recordingViewModel.setHandsFreeActive(true, [] {});

    runTask(coordinator().delivery().deliver(handsFree(QStringLiteral("req-2"))));

    EXPECT_EQ(pastedTexts, QStringList{QStringLiteral("hands free")});
    EXPECT_FALSE(state().handsFreeActive);
    EXPECT_FALSE(recordingViewModel.handsFreeActive());
    EXPECT_FALSE(recordingViewModel.handsFreeCancelHandler());
    EXPECT_TRUE(traces(QStringLiteral("req-2"), QStringLiteral("handsfree.cursor.missing")).isEmpty());
}
