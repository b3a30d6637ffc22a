#include "tests/dashboard/ManualDelayedCalls.h"
#include "tests/dashboard/PendingCalls.h"
#include "tests/support/RunTask.h"

#include "ui/dashboard/feedback/HistoryResultFeedbackSheet.h"
#include "ui/dashboard/feedback/IdealResultTooltip.h"
#include "ui/dashboard/feedback/ResultFeedbackSendButton.h"
#include "ui/dashboard/feedback/ResultFeedbackSheetColors.h"
#include "ui/dashboard/feedback/ResultFeedbackSheetParts.h"
#include "ui/dashboard/feedback/ResultFeedbackSheetRules.h"
#include "ui/widgets/PlaceholderAwareTextView.h"
#include "ui/widgets/RodaMultilineTextView.h"
#include "ui/widgets/RodaMultilineTextViewContainer.h"

#include "dashboard/DashboardToasts.h"
#include "dashboard/ResultFeedbackFlow.h"

#include "core/LocalizationManager.h"

#include <QEnterEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rules = resultfeedbacksheet;

namespace {

using Outcome = ResultFeedbackFlow::Outcome;
using Diagnostics = ResultFeedbackFlow::Diagnostics;

const QString transcript = QStringLiteral("meet at three on Thursday ");

// The window's feedback flow over a network report and a submitter that wait for the test, with
// one record open in a shown sheet.
struct ResultFeedbackSheetFixture : testing::Test
{
    ResultFeedbackSheetFixture()
    {
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        context.historyID = QUuid::createUuid();
        context.transcriptText = transcript;
        flow.presentResultFeedback(context.historyID);
        sheet = std::make_unique<HistoryResultFeedbackSheet>(context.transcriptText, flow);
        sheet->resize(sheet->sizeHint());
        sheet->show();
    }
    ~ResultFeedbackSheetFixture() override
    {
        sheet.reset();
        diagnostics.answerRemaining({});
        submissions.answerRemaining({Outcome::Kind::Submitted, {}});
    }

    // Types into an editor as the user would.
    static void type(RodaMultilineTextView *editor, const QString &text) { editor->container()->textView()->setPlainText(text); }

    bool feedbackWarns() const
    {
        return sheet->feedbackLimitMessage()->isTextShown()
            && sheet->feedbackFrame()->borderColor() == resultfeedbacksheetcolors::limitRed();
    }
    bool idealWarns() const
    {
        return sheet->idealLimitMessage()->isTextShown()
            && sheet->idealFrame()->borderColor() == resultfeedbacksheetcolors::limitRed();
    }
    bool canSend() const { return sheet->sendButton()->isEnabled(); }

    ManualDelayedCalls clock;
    DashboardToasts toasts{clock};
    ResultFeedbackContext context;
    PendingCalls<Diagnostics, int> diagnostics;
    PendingCalls<Outcome, QString> submissions;
    ResultFeedbackFlow flow{{[this](const QUuid &) { return std::optional(context); }, [this] { return diagnostics.call(0); },
                             [this](ResultFeedbackContext, QString comment, std::optional<QString>, std::optional<Diagnostics>) {
                                 return submissions.call(comment);
                             }},
                            toasts,
                            clock};
    std::unique_ptr<HistoryResultFeedbackSheet> sheet;
};

} // namespace

TEST(ResultFeedbackSheetRulesTest, TheTranscriptAreaGrowsWithItsTextBetween34And104Points)
{
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    struct Case
    {
        const char *what;
        QString text;
        qreal measured;
        qreal textHeight;
        qreal cardHeight;
        qreal editorHeight;
    };
    const QList<Case> cases = {
        {"empty", QString(), 500, 34, 78, 172},
        {"one short line", QStringLiteral("a"), 3.2, 34, 78, 172},
        {"just over", QStringLiteral("a"), 4.1, 35, 79, 171},
        {"two lines", QStringLiteral("a"), 39.5, 70, 114, 136},
        {"long", QStringLiteral("a"), 900, 104, 148, 102},
        {"unmeasurable", QStringLiteral("a"), nan, 34, 78, 172},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qreal text = rules::transcriptTextHeight(c.text, c.measured);
        EXPECT_EQ(text, c.textHeight);
        EXPECT_EQ(rules::transcriptCardHeight(text), c.cardHeight);
        EXPECT_EQ(rules::feedbackEditorHeight(rules::transcriptCardHeight(text)), c.editorHeight);
    }
}

TEST(ResultFeedbackSheetRulesTest, SendingWaitsForACommentWithinItsLimitsJudgedAsTyped)
{
    const QString limit(300, QLatin1Char('x'));
    const QString thumbs = QStringLiteral("👍🏽").repeated(300);
    struct Case
    {
        const char *what;
        rules::Texts texts;
        bool submitting;
        bool feedbackWarning;
        bool idealWarning;
        bool disabled;
    };
    const QList<Case> cases = {
        {"empty", {}, false, false, false, true},
        {"blank", {QStringLiteral(" \n\t ")}, false, false, false, true},
        {"exactly 300", {limit}, false, false, false, false},
        {"300 clusters of several code units", {thumbs}, false, false, false, false},
        {"301", {limit + QLatin1Char('x')}, false, true, false, true},
        {"300 and a line break", {limit + QLatin1Char('\n')}, false, true, false, true},
        {"long ideal text left as pre-filled",
         {QStringLiteral("ok"), QString(5001, QLatin1Char('i')), false},
         false,
         false,
         false,
         false},
        {"long ideal text edited", {QStringLiteral("ok"), QString(5001, QLatin1Char('i')), true}, false, false, true, true},
        {"ideal text at its limit", {QStringLiteral("ok"), QString(5000, QLatin1Char('i')), true}, false, false, false, false},
        {"submitting", {QStringLiteral("ok")}, true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rules::showsFeedbackLimitWarning(c.texts), c.feedbackWarning);
        EXPECT_EQ(rules::showsIdealResultLimitWarning(c.texts), c.idealWarning);
        EXPECT_EQ(rules::isSendDisabled(c.texts, c.submitting), c.disabled);
    }
}

TEST_F(ResultFeedbackSheetFixture, ACommentOverItsLimitTurnsRedAndHoldsSendingUntilItIsBackWithin)
{
    EXPECT_EQ(sheet->sizeHint(), QSize(560, 422));
    EXPECT_FALSE(canSend());
    const QString limit(300, QLatin1Char('x'));
    type(sheet->feedbackEditor(), limit);
    EXPECT_EQ(flow.feedbackText(), limit);
    EXPECT_TRUE(canSend());
    EXPECT_FALSE(feedbackWarns());

    type(sheet->feedbackEditor(), limit + QLatin1Char('x'));
    EXPECT_TRUE(feedbackWarns());
    EXPECT_FALSE(canSend());
    EXPECT_EQ(sheet->feedbackLimitMessage()->text(), QStringLiteral("At most 300 characters"));
    // The text stays as typed.
    EXPECT_EQ(sheet->feedbackEditor()->text(), limit + QLatin1Char('x'));

    type(sheet->feedbackEditor(), limit);
    EXPECT_FALSE(feedbackWarns());
    EXPECT_TRUE(canSend());
}

TEST_F(ResultFeedbackSheetFixture, TheIdealTextsLimitAppliesOnlyOnceTheUserChangedItFromTheTranscript)
{
    context.transcriptText = QString(5001, QLatin1Char('t'));
    flow.dismissResultFeedback();
    flow.presentResultFeedback(context.historyID);
    sheet = std::make_unique<HistoryResultFeedbackSheet>(context.transcriptText, flow);
    type(sheet->feedbackEditor(), QStringLiteral("wrong day"));

    QTest::mouseClick(sheet->idealToggleLabel(), Qt::LeftButton);
    EXPECT_TRUE(sheet->idealBlock()->isVisibleTo(sheet.get()));
    EXPECT_TRUE(testsupport::waitFor([&] { return sheet->sizeHint() == QSize(560, 600); }));
    EXPECT_EQ(sheet->idealChevron()->symbol(), QStringLiteral("chevron.down"));
    EXPECT_EQ(sheet->idealEditor()->text(), context.transcriptText);
    EXPECT_FALSE(flow.didEditIdealText());
    EXPECT_FALSE(idealWarns());
    EXPECT_TRUE(canSend());

    type(sheet->idealEditor(), context.transcriptText + QLatin1Char('!'));
    EXPECT_TRUE(flow.didEditIdealText());
    EXPECT_TRUE(idealWarns());
    EXPECT_FALSE(canSend());
    EXPECT_EQ(sheet->idealLimitMessage()->text(), QStringLiteral("At most 5000 characters"));

    // Typing the transcript back keeps the limit.
    type(sheet->idealEditor(), context.transcriptText);
    EXPECT_TRUE(idealWarns());
    EXPECT_FALSE(canSend());
    type(sheet->idealEditor(), QStringLiteral("meet on Thursday"));
    EXPECT_FALSE(idealWarns());
    EXPECT_TRUE(canSend());

    QTest::mouseClick(sheet->idealChevron(), Qt::LeftButton);
    EXPECT_FALSE(sheet->idealBlock()->isVisibleTo(sheet.get()));
    EXPECT_TRUE(testsupport::waitFor([&] { return sheet->sizeHint() == QSize(560, 422); }));
}

TEST_F(ResultFeedbackSheetFixture, SendingShowsItsProgressLocksTheControlsAndAFailureIsShownUnderTheComment)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    type(sheet->feedbackEditor(), QStringLiteral("  wrong day  "));
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    EXPECT_TRUE(flow.isSubmitting());
    EXPECT_TRUE(sheet->sendButton()->isSubmitting());
    EXPECT_EQ(sheet->sendButton()->text(), QStringLiteral("Sending…"));
    EXPECT_FALSE(canSend());
    EXPECT_FALSE(sheet->closeButton()->isEnabled());
    EXPECT_FALSE(sheet->idealToggleLabel()->isEnabled());
    EXPECT_FALSE(sheet->idealChevron()->isEnabled());

    // A second click while sending sends nothing more.
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    diagnostics.answer(0, {});
    ASSERT_EQ(submissions.count(), 1);
    EXPECT_EQ(submissions.arguments(0), QStringLiteral("wrong day"));

    submissions.answer(0, {Outcome::Kind::Failed, QStringLiteral("The service is busy.")});
    EXPECT_FALSE(flow.isSubmitting());
    EXPECT_TRUE(flow.isPresenting());
    EXPECT_TRUE(sheet->errorLine()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->errorLine()->text().isEmpty());
    EXPECT_TRUE(canSend());
    EXPECT_EQ(sheet->sendButton()->text(), QStringLiteral("Send"));
    EXPECT_TRUE(sheet->closeButton()->isEnabled());
    EXPECT_EQ(sheet->feedbackEditor()->text(), QStringLiteral("  wrong day  "));

    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    ASSERT_EQ(submissions.count(), 2);
    submissions.answer(1, {Outcome::Kind::Submitted, {}});
    EXPECT_FALSE(flow.isPresenting());
    EXPECT_EQ(toasts.homeToastMessage(), QStringLiteral("Thanks for your feedback"));
}

TEST_F(ResultFeedbackSheetFixture, TheCloseButtonClosesTheSheet)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(flow.isPresenting());
}

TEST_F(ResultFeedbackSheetFixture, TheTooltipShowsAboveTheInfoIconOnlyWhileThePointerIsOverIt)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    EXPECT_EQ(sheet->tooltip(), nullptr);
    QWidget *icon = sheet->infoIcon();
    QEnterEvent enter(QPointF(9, 9), QPointF(9, 9), icon->mapToGlobal(QPointF(9, 9)));
    QCoreApplication::sendEvent(icon, &enter);
    IdealResultTooltip *tooltip = sheet->tooltip();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->isVisible());
    EXPECT_TRUE(tooltip->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QRect iconRect(icon->mapTo(sheet.get(), QPoint(0, 0)), icon->size());
    EXPECT_EQ(tooltip->geometry().bottom() + 1, iconRect.top() - IdealResultTooltip::gapAboveAnchor);
    EXPECT_LE(std::abs(tooltip->geometry().center().x() - iconRect.center().x()), 1);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(icon, &leave);
    EXPECT_TRUE(testsupport::waitFor([&] { return sheet->tooltip() == nullptr; }));
}

TEST(IdealResultTooltipArrowTest, TheArrowPointsDownFromTheTopEdge)
{
    const QPainterPath arrow = idealResultTooltipArrow(QRectF(0, 0, 18, 10));
    EXPECT_EQ(arrow.boundingRect(), QRectF(0, 0, 18, 10));
    EXPECT_TRUE(arrow.contains(QPointF(9, 1)));
    EXPECT_FALSE(arrow.contains(QPointF(1, 9)));
    EXPECT_EQ(arrow.elementAt(0), QPointF(9, 10));
}
TEST_F(ResultFeedbackSheetFixture, AShortTranscriptFitsItsAreaAndALongOneIsCappedAndScrolls)
{
    const auto scrollRange = [&](const QString &text) {
        context.transcriptText = text;
        sheet = std::make_unique<HistoryResultFeedbackSheet>(context.transcriptText, flow);
        sheet->resize(sheet->sizeHint());
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        testsupport::flushPostedEvents();
        return sheet->transcriptView()->container()->textView()->verticalScrollBar()->maximum();
    };
    EXPECT_EQ(scrollRange(QStringLiteral("Let's move the design review to Thursday at three and ask the platform team to "
                                         "bring the latency numbers from last week's run.")),
              0);
    EXPECT_GT(sheet->transcriptCard()->height(), 78);
    EXPECT_LT(sheet->transcriptCard()->height(), 148);

    EXPECT_GT(scrollRange(QStringLiteral("one more line of the transcript\n").repeated(12)), 0);
    EXPECT_EQ(sheet->transcriptView()->height(), 104);
    EXPECT_EQ(sheet->transcriptCard()->height(), 148);
    EXPECT_EQ(sheet->feedbackFrame()->height(), 102);
}
