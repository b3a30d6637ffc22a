#include "tests/dashboard/ManualDelayedCalls.h"
#include "tests/dashboard/PendingCalls.h"

#include "dashboard/DashboardToasts.h"
#include "dashboard/ResultFeedbackFlow.h"

#include "core/LocalizationManager.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Outcome = ResultFeedbackFlow::Outcome;
using Diagnostics = ResultFeedbackFlow::Diagnostics;

struct Submission
{
    QUuid historyID;
    QString comment;
    std::optional<QString> ideal;
    std::optional<Diagnostics> diagnostics;
};

struct ResultFeedbackFlowFixture : testing::Test
{
    ResultFeedbackFlowFixture() { LocalizationManager::shared().setLanguage(AppLanguage::en); }
    ~ResultFeedbackFlowFixture() override
    {
        diagnostics.answerRemaining({});
        submissions.answerRemaining({Outcome::Kind::Submitted, {}});
    }

    ManualDelayedCalls clock;
    DashboardToasts toasts{clock};
    QHash<QUuid, ResultFeedbackContext> contexts;
    PendingCalls<Diagnostics, int> diagnostics;
    PendingCalls<Outcome, Submission> submissions;
    ResultFeedbackFlow flow{
        {[this](const QUuid &id) { return contexts.contains(id) ? std::optional(contexts.value(id)) : std::nullopt; },
         [this] { return diagnostics.call(0); },
         [this](ResultFeedbackContext context, QString comment, std::optional<QString> ideal, std::optional<Diagnostics> report) {
             return submissions.call({context.historyID, comment, ideal, report});
         }},
        toasts,
        clock};

    QUuid record(const QString &transcript = QStringLiteral("the transcript "))
    {
        ResultFeedbackContext context;
        context.historyID = QUuid::createUuid();
        context.transcriptText = transcript;
        contexts.insert(context.historyID, context);
        return context.historyID;
    }

    const Diagnostics report{{QStringLiteral("ping"), QStringLiteral("12 ms")}};
};

} // namespace

TEST_F(ResultFeedbackFlowFixture, ARecordWithoutFeedbackDataIsNotOfferedAndOpensNoSheet)
{
    const QUuid known = record();
    EXPECT_TRUE(flow.canOfferFeedback(known));
    EXPECT_FALSE(flow.canOfferFeedback(QUuid::createUuid()));
    flow.presentResultFeedback(QUuid::createUuid());
    EXPECT_FALSE(flow.isPresenting());
    EXPECT_EQ(diagnostics.count(), 0);
    EXPECT_EQ(toasts.homeToastMessage(), QStringLiteral("This record can't be rated any more."));
}

TEST_F(ResultFeedbackFlowFixture, AskingForTheOpenRecordKeepsTheTextsAndAnotherRecordClearsThem)
{
    const QUuid first = record();
    flow.presentResultFeedback(first);
    flow.setFeedbackText(QStringLiteral("wrong word"));
    flow.presentResultFeedback(first);
    EXPECT_EQ(flow.feedbackText(), QStringLiteral("wrong word"));
    EXPECT_EQ(diagnostics.count(), 1);
    flow.presentResultFeedback(record());
    EXPECT_EQ(flow.feedbackText(), QString());
    EXPECT_EQ(diagnostics.count(), 2);
}

TEST_F(ResultFeedbackFlowFixture, TheIdealTextIsPrefilledOnceAndSentOnlyWhenChanged)
{
    const struct
    {
        bool openEditor;
        std::optional<QString> typed;
        std::optional<QString> sent;
    } cases[] = {
        {false, std::nullopt, std::nullopt},
        {true, std::nullopt, std::nullopt},
        {true, QStringLiteral("the right text"), QStringLiteral("the right text")},
    };
    for (const auto &example : cases) {
        flow.presentResultFeedback(record());
        if (example.openEditor) {
            flow.toggleIdealEditor();
            EXPECT_EQ(flow.idealText(), QStringLiteral("the transcript "));
            if (example.typed) {
                flow.setIdealText(*example.typed);
                flow.setDidEditIdealText(true);
            }
            // Closing and reopening keeps what the editor holds.
            flow.toggleIdealEditor();
            flow.toggleIdealEditor();
        }
        flow.setFeedbackText(QStringLiteral("  wrong word\n"));
        flow.submitResultFeedback();
        diagnostics.answer(diagnostics.count() - 1, report);
        ASSERT_EQ(submissions.arguments(submissions.count() - 1).comment, QStringLiteral("wrong word"));
        EXPECT_EQ(submissions.arguments(submissions.count() - 1).ideal, example.sent);
        submissions.answer(submissions.count() - 1, {Outcome::Kind::Submitted, {}});
    }
}

TEST_F(ResultFeedbackFlowFixture, InvalidInputSendsNothing)
{
    flow.presentResultFeedback(record());
    for (const QString &comment : {QStringLiteral(" \n"), QString(301, QLatin1Char('a'))}) {
        flow.setFeedbackText(comment);
        flow.submitResultFeedback();
        EXPECT_FALSE(flow.isSubmitting());
    }
    flow.setFeedbackText(QString(300, QLatin1Char('a')));
    flow.toggleIdealEditor();
    flow.setIdealText(QString(5001, QLatin1Char('b')));
    flow.setDidEditIdealText(true);
    flow.submitResultFeedback();
    EXPECT_FALSE(flow.isSubmitting());
    flow.setIdealText(QString(5000, QLatin1Char('b')));
    flow.submitResultFeedback();
    EXPECT_TRUE(flow.isSubmitting());
}

TEST_F(ResultFeedbackFlowFixture, TheSubmissionWaitsForTheDiagnosticsUpToTheLimit)
{
    flow.presentResultFeedback(record());
    flow.setFeedbackText(QStringLiteral("slow"));
    flow.submitResultFeedback();
    EXPECT_TRUE(flow.isWaitingForDiagnostics());
    EXPECT_EQ(submissions.count(), 0);
    flow.submitResultFeedback();
    clock.advance(ResultFeedbackFlow::diagnosticsWaitLimit - 1ms);
    EXPECT_EQ(submissions.count(), 0);
    clock.advance(1ms);
    ASSERT_EQ(submissions.count(), 1);
    EXPECT_EQ(submissions.arguments(0).diagnostics,
              Diagnostics({{QStringLiteral("network_diagnostics"), QStringLiteral("timed out")}}));
    // The report that comes after all is not used.
    diagnostics.answer(0, report);
    EXPECT_EQ(submissions.count(), 1);
}

TEST_F(ResultFeedbackFlowFixture, EachOutcomeClosesTheSheetWithAToastOrKeepsItWithTheReason)
{
    const struct
    {
        Outcome outcome;
        bool stays;
        std::optional<QString> toast;
        std::optional<QString> error;
    } cases[] = {
        {{Outcome::Kind::Submitted, {}}, false, QStringLiteral("Thanks for your feedback"), std::nullopt},
        {{Outcome::Kind::Queued, {}}, false, QStringLiteral("You're offline: the feedback will be sent later."), std::nullopt},
        {{Outcome::Kind::RequiresLogin, {}}, true, std::nullopt, QStringLiteral("Sign in to send feedback.")},
        {{Outcome::Kind::Failed, QStringLiteral("server said no")}, true, std::nullopt, QStringLiteral("server said no")},
    };
    for (const auto &example : cases) {
        flow.presentResultFeedback(record());
        diagnostics.answer(diagnostics.count() - 1, report);
        flow.toggleIdealEditor();
        flow.setIdealText(QStringLiteral("better"));
        flow.setFeedbackText(QStringLiteral("comment"));
        flow.submitResultFeedback();
        EXPECT_EQ(submissions.arguments(submissions.count() - 1).diagnostics, report);
        submissions.answer(submissions.count() - 1, example.outcome);
        EXPECT_FALSE(flow.isSubmitting());
        EXPECT_EQ(flow.isPresenting(), example.stays);
        EXPECT_EQ(toasts.homeToastMessage(), example.toast);
        EXPECT_EQ(flow.error(), example.error);
        if (example.stays) {
            EXPECT_EQ(flow.feedbackText(), QStringLiteral("comment"));
            EXPECT_EQ(flow.idealText(), QStringLiteral("better"));
            // The next try clears the reason first.
            flow.submitResultFeedback();
            EXPECT_EQ(flow.error(), std::nullopt);
            submissions.answer(submissions.count() - 1, {Outcome::Kind::Submitted, {}});
        }
        clock.advance(2200ms);
    }
}

TEST_F(ResultFeedbackFlowFixture, TheSheetStaysOpenDuringASubmissionAndClosesAfterIt)
{
    flow.presentResultFeedback(record());
    diagnostics.answer(0, report);
    flow.setFeedbackText(QStringLiteral("comment"));
    flow.submitResultFeedback();
    // The close button is disabled meanwhile; the backdrop asks the same and is refused too.
    flow.dismissResultFeedback();
    EXPECT_TRUE(flow.isPresenting());
    EXPECT_TRUE(flow.isSubmitting());
    submissions.answer(0, {Outcome::Kind::Failed, QStringLiteral("server said no")});
    EXPECT_EQ(flow.error(), QStringLiteral("server said no"));
    EXPECT_EQ(flow.feedbackText(), QStringLiteral("comment"));
    flow.dismissResultFeedback();
    EXPECT_FALSE(flow.isPresenting());
    EXPECT_EQ(flow.feedbackText(), QString());
}
