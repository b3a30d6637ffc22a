#include "tests/dictation/FinalizationTest.h"
#include "tests/support/RunTask.h"

#include "dictation/HandsFreeLatch.h"
#include "overlays/RecordingViewModel.h"

namespace {

StartASRAnalyticsContext longPress(const QString &requestID, double deadline)
{
    StartASRAnalyticsContext context;
    context.requestID = requestID;
    context.startType = QStringLiteral("longpress");
    context.shortcut = QStringLiteral("Fn");
    context.sessionID = QStringLiteral("session");
    context.attributionDeadline = deadline;
    return context;
}

} // namespace

// Latching a long press before its attribution deadline reports the start as a press of the
// hands-free shortcut; after the deadline, or for another request, the start record stays.
TEST_F(FinalizationTest, LatchRewritesOnlyAMatchingTimelyLongPress)
{
    const QString handsFreeShortcut = settingsStore->settings().handsFreeHotkey.displayString();
    ASSERT_FALSE(handsFreeShortcut.isEmpty());
    struct Case
    {
        const char *name;
        QString pendingRequestID;
        double deadlineFromNow;
        QString startType;
        std::optional<QString> shortcut;
    };
    const QList<Case> cases{
        {"before the deadline", QStringLiteral("req-1"), 1, QStringLiteral("press"), handsFreeShortcut},
        {"at the deadline", QStringLiteral("req-1"), 0, QStringLiteral("press"), handsFreeShortcut},
        {"after the deadline", QStringLiteral("req-1"), -1, QStringLiteral("longpress"), QStringLiteral("Fn")},
        {"another request", QStringLiteral("req-0"), 1, QStringLiteral("longpress"), QStringLiteral("Fn")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state().isRecording = true;
        state().handsFreeActive = false;
        state().activeRequestID = QStringLiteral("req-1");
        state().pendingStartASR = longPress(c.pendingRequestID, coordinator().now() + c.deadlineFromNow);

        coordinator().handsFree().activateHandsFreeLatch();

        ASSERT_TRUE(state().pendingStartASR.has_value());
        EXPECT_EQ(state().pendingStartASR->startType, c.startType);
        EXPECT_EQ(state().pendingStartASR->shortcut, c.shortcut);
        EXPECT_EQ(state().pendingStartASR->sessionID, QStringLiteral("session"));
        EXPECT_TRUE(state().handsFreeActive);
        EXPECT_TRUE(recordingViewModel.handsFreeActive());
        EXPECT_TRUE(recordingViewModel.handsFreeCancelHandler());
    }
}

// The latch holds only a running recording, once; without a request id it still latches, silently.
TEST_F(FinalizationTest, LatchNeedsARunningUnlatchedRecording)
{
    state().hotkeyHoldWorkItem = clock->schedule(5, [] {});
    coordinator().handsFree().activateHandsFreeLatch();
    EXPECT_FALSE(state().handsFreeActive);
    EXPECT_TRUE(state().hotkeyHoldWorkItem);

    state().isRecording = true;
    coordinator().handsFree().activateHandsFreeLatch();
    EXPECT_TRUE(state().handsFreeActive);
    EXPECT_FALSE(state().hotkeyHoldWorkItem);
    EXPECT_EQ(logs.allText().count(QStringLiteral("[recording.handsfree.latch]")), 0);

    state().activeRequestID = QStringLiteral("req-1");
    coordinator().handsFree().activateHandsFreeLatch();
    EXPECT_EQ(logs.allText().count(QStringLiteral("[recording.handsfree.latch]")), 0) << "a second activation changes nothing";
}

// The capsule's cancel control, used after the recording has ended, only drops the latch flag
// and the capsule's toast; its work runs after the handler has returned.
TEST_F(FinalizationTest, CancelAfterTheRecordingEndedClearsTheLatchOnly)
{
    state().isRecording = true;
    state().activeRequestID = QStringLiteral("req-1");
    coordinator().handsFree().activateHandsFreeLatch();
    EXPECT_EQ(traces(QStringLiteral("req-1"), QStringLiteral("recording.handsfree.latch")).size(), 1);
    state().isRecording = false;
    bool dismissed = false;
    recordingViewModel.setToastText(QStringLiteral("notice"));
    recordingViewModel.toastDismissHandler = [&dismissed] { dismissed = true; };

    recordingViewModel.handsFreeCancelHandler()();
    EXPECT_TRUE(recordingViewModel.handsFreeActive());

    ASSERT_TRUE(waitFor([this] { return !recordingViewModel.handsFreeActive(); }));
    EXPECT_FALSE(recordingViewModel.toastText().has_value());
    EXPECT_FALSE(recordingViewModel.toastDismissHandler);
    EXPECT_FALSE(dismissed);
}

// A result toast closes the card already shown (telling its owner), then shows the text until it
// is dismissed, and takes the capsule away.
TEST_F(FinalizationTest, ResultToastReplacesTheShownCard)
{
    bool earlierDismissed = false;
    handsFreeToast.show(
        HandsFreeToastStyle::result, QStringLiteral("earlier"), QStringLiteral("title"),
        [&earlierDismissed] { earlierDismissed = true; }, 0);
    recordingViewModel.setToastText(QStringLiteral("notice"));
    capsulePanel.show();

    coordinator().handsFree().showResultToast(QStringLiteral("the result"), QStringLiteral("Result"));

    EXPECT_TRUE(earlierDismissed);
    ASSERT_TRUE(handsFreeToast.card.has_value());
    EXPECT_EQ(handsFreeToast.card->style, HandsFreeToastStyle::generic);
    EXPECT_EQ(handsFreeToast.card->text, QStringLiteral("the result"));
    EXPECT_EQ(handsFreeToast.card->title, QStringLiteral("Result"));
    EXPECT_EQ(handsFreeToast.card->autoHideAfter, 0);
    EXPECT_FALSE(handsFreeToast.card->onDismiss);
    EXPECT_FALSE(recordingViewModel.toastText().has_value());
    EXPECT_FALSE(capsulePanel.visible);
}

// The capsule outlives the coordinator; its cancel control then does nothing.
TEST_F(FinalizationTest, CancelAfterTheCoordinatorIsGoneDoesNothing)
{
    state().isRecording = true;
    coordinator().handsFree().activateHandsFreeLatch();
    const auto cancel = recordingViewModel.handsFreeCancelHandler();
    ASSERT_TRUE(cancel);

    tearDown();
    recordingViewModel.setToastText(QStringLiteral("notice"));
    recordingViewModel.setHandsFreeActive(true, cancel);
    cancel();
    testsupport::flushPostedEvents();

    EXPECT_EQ(recordingViewModel.toastText(), QStringLiteral("notice"));
    EXPECT_TRUE(recordingViewModel.handsFreeActive());
}
