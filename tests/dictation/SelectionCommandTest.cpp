#include "tests/dictation/FinalizationTest.h"
#include "tests/support/RunTask.h"

#include "core/Localization.h"
#include "dictation/SelectionCommand.h"
#include "overlays/RecordingViewModel.h"

#include <QCoreApplication>

using testsupport::runTask;

// When the server's result cannot be typed in place of the selection, it is kept in the result
// toast and the command still counts as carried out; a suppressed request leaves the
// coordinator's fields to the newer dictation.
TEST_F(FinalizationTest, ServerResultThatCannotReplaceTheSelectionGoesToTheToast)
{
    pasteboard.refusedWrites = 1000;
    keys.available = false;
    for (const bool suppressed : {false, true}) {
        SCOPED_TRACE(suppressed ? "suppressed" : "current");
        const QString id = suppressed ? QStringLiteral("req-old") : QStringLiteral("req-1");
        if (suppressed)
            state().suppressedResultRequestIDs.insert(id);
        state().activeRequestID = QStringLiteral("req-active");
        state().previousActiveApplication = editor();
        state().lastStreamingText = QStringLiteral("live");

        const bool done = runTask(coordinator().selectionCommand().handleServerSelectionCommand(
            QStringLiteral("A formal text."), QStringLiteral("make it formal"), editor(), 2.0, QStringLiteral("session"), id));

        EXPECT_TRUE(done);
        EXPECT_EQ(traces(id, QStringLiteral("command.cursor.toast")).size(), 1);
        EXPECT_EQ(traces(id, QStringLiteral("complete")).size(), 1);
        EXPECT_EQ(state().activeRequestID.has_value(), suppressed);
        EXPECT_EQ(state().previousActiveApplication.has_value(), suppressed);
        EXPECT_EQ(state().lastStreamingText.isEmpty(), !suppressed);
        EXPECT_FALSE(allTraces(id).contains(QStringLiteral("make it formal")));
    }
}

// A command that fails is recorded with the message of its error, followed by the instruction as
// it was said, and shown on the capsule; the handler reports false and never shows a toast.
TEST_F(FinalizationTest, FailedCommandsAreRecordedWithTheirMessage)
{
    focusTextField(QStringLiteral("draft"), QStringLiteral("draft"));
    struct Case
    {
        const char *name;
        bool server;
        QString output;
        QString messageKey;
    };
    const QList<Case> cases{
        {"server text is blank", true, QStringLiteral("   "), QStringLiteral("app_selection_text_empty")},
        {"instruction not applicable here", false, {}, QStringLiteral("app_selection_command_not_applied")},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("req-%1").arg(++index);
        state().previousActiveApplication = editor();
        auto &command = coordinator().selectionCommand();
        const bool done = c.server
            ? runTask(command.handleServerSelectionCommand(c.output, QStringLiteral("formal"), editor(), 1.0,
                                                           QStringLiteral("session"), id))
            : runTask(command.handleSelectionCommand(QStringLiteral("formal"), editor(), QStringLiteral("draft"), 1.0,
                                                     QStringLiteral("session"), id));

        EXPECT_FALSE(done);
        const QString message = localizedString(c.messageKey);
        const auto failures = historyOf(id, UsageHistoryEntry::Kind::voiceAgentFailure);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.first().summary.startsWith(message)) << failures.first().summary.toStdString();
        EXPECT_EQ(failures.first().fullText, QStringLiteral("formal"));
        EXPECT_EQ(recordingViewModel.status(), RecordingStatus::error(message));
        EXPECT_FALSE(state().previousActiveApplication.has_value());
        EXPECT_FALSE(handsFreeToast.card.has_value());
    }
    EXPECT_TRUE(pastedTexts.isEmpty());
}

// A dictation whose command fails on the server's result and then again on the voice agent's own
// attempt keeps one row, with the failure the capsule shows last.
TEST_F(FinalizationTest, ASecondFailureOfOneCommandTakesThePlaceOfTheFirst)
{
    focusTextField(QStringLiteral("draft"), QStringLiteral("draft"));
    auto &command = coordinator().selectionCommand();
    const QString id = QStringLiteral("req-1");
    EXPECT_FALSE(runTask(command.handleServerSelectionCommand(QStringLiteral("   "), QStringLiteral("formal"), editor(), 1.0,
                                                              QStringLiteral("session"), id)));
    EXPECT_FALSE(runTask(command.handleSelectionCommand(QStringLiteral("formal"), editor(), QStringLiteral("draft"), 1.0,
                                                        QStringLiteral("session"), id)));

    ASSERT_EQ(usageStore->history().size(), 1);
    const QString message = localizedString(QStringLiteral("app_selection_command_not_applied"));
    EXPECT_TRUE(usageStore->history().first().summary.startsWith(message)) << usageStore->history().first().summary.toStdString();
    EXPECT_EQ(recordingViewModel.status(), RecordingStatus::error(message));
}

// An application already in front has nothing to wait for: bringing it forward finishes without
// returning to the event loop. One that was behind is given its moment first.
TEST_F(FinalizationTest, OnlyAnApplicationThatWasBehindIsWaitedFor)
{
    for (const bool inFront : {true, false}) {
        SCOPED_TRACE(inFront ? "already in front" : "behind another application");
        windows.activations.clear();
        windows.frontmost = inFront ? otherApplication() : editor();
        QCoro::Task<bool> bringing = coordinator().selectionCommand().bringToFront(otherApplication());
        EXPECT_EQ(bringing.isReady(), inFront);
        EXPECT_TRUE(runTask(std::move(bringing)));
        EXPECT_EQ(windows.activations, QList<RunningApplication>{otherApplication()}) << "asked to come forward either way";
    }
}

// The remembered application is brought forward and kept; one that is gone, refuses, or is this
// program itself is forgotten.
TEST_F(FinalizationTest, RestoresOnlyAnApplicationThatCanComeForward)
{
    RunningApplication self = otherApplication();
    self.processIdentifier = qint32(QCoreApplication::applicationPid());
    struct Case
    {
        const char *name;
        RunningApplication application;
        bool activationSucceeds;
        bool kept;
        int activations;
    };
    const QList<Case> cases{
        {"comes forward", otherApplication(), true, true, 1},
        {"refuses or is gone", otherApplication(), false, false, 1},
        {"this program", self, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        windows.activations.clear();
        windows.activationSucceeds = c.activationSucceeds;
        state().previousActiveApplication = c.application;

        runTask(coordinator().selectionCommand().restorePreviousActiveApplication());

        EXPECT_EQ(state().previousActiveApplication.has_value(), c.kept);
        EXPECT_EQ(windows.activations.size(), c.activations);
    }
}
