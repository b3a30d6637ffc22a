#include "tests/dictation/FinalizationTest.h"
#include "tests/support/RunTask.h"

#include "core/Localization.h"
#include "dictation/DictationsInFlight.h"
#include "dictation/EndASRAnalyticsContext.h"
#include "dictation/ErrorDescription.h"
#include "dictation/ProcessingRun.h"
#include "dictation/TranscriptionProcessing.h"
#include "input/output/PolisherError.h"
#include "input/output/VoiceCommandProcessor.h"
#include "overlays/RecordingViewModel.h"
#include "usage/UsageHistoryRules.h"

#include <stdexcept>

using testsupport::runTask;

namespace {

ASRResult::PolishResult polish(ASRResult::PolishResult::Status status, std::optional<QString> text,
                               std::optional<qint64> code = std::nullopt, std::optional<QString> message = std::nullopt)
{
    ASRResult::PolishResult result;
    result.status = status;
    result.text = std::move(text);
    result.errorCode = code;
    result.errorMessage = std::move(message);
    return result;
}

ASRResult::TaskResult task(ASRResult::TaskResult::Status status, QString text)
{
    ASRResult::TaskResult result;
    result.status = status;
    result.text = std::move(text);
    return result;
}

using PolishStatus = ASRResult::PolishResult::Status;
using TaskStatus = ASRResult::TaskResult::Status;

// Leaves the selection as it was, as the client's polishing stage does, unless a test has it
// refuse with a polishing error.
class RefusingCommandProcessor final : public VoiceCommandProcessor
{
public:
    QString processVoiceCommand(const QString &selection, const QString &) const override
    {
        if (refusal)
            throw PolisherError(*refusal);
        return selection.trimmed();
    }

    std::optional<PolisherError::Kind> refusal;
};

// Finalising with a voice agent whose command processor the test scripts.
class FailedCommandTest : public FinalizationTest
{
protected:
    void SetUp() override
    {
        auto processor = std::make_unique<RefusingCommandProcessor>();
        processorScript = processor.get();
        commandProcessor = std::move(processor);
        FinalizationTest::SetUp();
    }

    // Every history row of the request, whatever its kind.
    QList<UsageHistoryEntry> rowsOf(const QString &requestID) const
    {
        QList<UsageHistoryEntry> rows;
        for (const UsageHistoryEntry &entry : usageStore->history()) {
            if (entry.context.requestID == requestID)
                rows.append(entry);
        }
        return rows;
    }

    RefusingCommandProcessor *processorScript = nullptr;
};

} // namespace

// The delivered text follows the order of precedence: a risk block gives the raw transcript,
// then the inline polish, a completed task result, the cloud stage; without cloud polishing the
// local clean-up. The trace says whether it counts as polished.
TEST_F(FinalizationTest, DeliversTheTextInOrderOfPrecedence)
{
    focusTextField();
    const QString raw = QStringLiteral("  hello   world ");
    const QString local = textPolisher->polish(raw);
    struct Case
    {
        const char *name;
        std::optional<QString> inlinePolish;
        std::optional<ASRResult::PolishResult> polishResult;
        std::optional<ASRResult::TaskResult> taskResult;
        bool canRequestInlinePolish;
        QString expected;
        bool polished;
    };
    const QList<Case> cases{
        {"risk code beats the inline polish",
         QStringLiteral("Inline."),
         polish(PolishStatus::Failed, {}, 660150),
         {},
         true,
         raw,
         false},
        {"risk marker in any case",
         {},
         polish(PolishStatus::Failed, {}, 1, QStringLiteral("Blocked: RISK_Blocked")),
         {},
         true,
         raw,
         false},
        {"inline polish, trimmed",
         QStringLiteral("  Inline text. "),
         {},
         task(TaskStatus::Completed, QStringLiteral("Task.")),
         true,
         QStringLiteral("Inline text."),
         true},
        {"blank inline polish hides the task result",
         QStringLiteral("  "),
         {},
         task(TaskStatus::Completed, QStringLiteral("Task.")),
         true,
         local.trimmed(),
         true},
        {"completed task result",
         {},
         {},
         task(TaskStatus::Completed, QStringLiteral(" Task text ")),
         true,
         QStringLiteral("Task text"),
         true},
        {"failed task result is ignored",
         {},
         {},
         task(TaskStatus::Failed, QStringLiteral("Task text")),
         true,
         local.trimmed(),
         true},
        {"no cloud polishing", QStringLiteral("Inline."), {}, {}, false, local, false},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("req-%1").arg(++index);
        auto in = input(raw, request(id));
        in.inlineCombinedPolish = c.inlinePolish;
        in.latestPolishResult = c.polishResult;
        in.latestTaskResult = c.taskResult;
        in.canRequestInlinePolish = c.canRequestInlinePolish;
        pastedTexts.clear();

        runTask(coordinator().finalizer().finalizeDictationResult(in));

        EXPECT_EQ(pastedTexts, QStringList{c.expected});
        const QStringList complete = traces(id, QStringLiteral("complete"));
        ASSERT_EQ(complete.size(), 1);
        EXPECT_TRUE(complete.first().contains(c.polished ? QStringLiteral("\"polish\": \"remote\"")
                                                         : QStringLiteral("\"polish\": \"local\"")))
            << qPrintable(complete.first());
    }
}

// In privacy mode the cloud stage refuses; the local text is delivered unpolished and nothing is
// recorded as a failure.
TEST_F(FinalizationTest, PrivacyModeDeliversTheLocalText)
{
    focusTextField();
    changeSettings([](VozoZovurido &settings) { settings.privacyModeEnabled = true; });
    const QString raw = QStringLiteral("hello   there");

    runTask(coordinator().finalizer().finalizeDictationResult(input(raw, request())));

    EXPECT_EQ(pastedTexts, QStringList{textPolisher->polish(raw)});
    EXPECT_EQ(traces(QStringLiteral("req-1"), QStringLiteral("polish.remote.skipped")).size(), 1);
    EXPECT_TRUE(historyOf(QStringLiteral("req-1"), UsageHistoryEntry::Kind::polishingFailure).isEmpty());
    EXPECT_TRUE(historyOf(QStringLiteral("req-1"), UsageHistoryEntry::Kind::dictationFailure).isEmpty());
}

// A failed cloud polish, for an account reason or any other, never loses the recognised text:
// the local text is delivered, the history keeps a polishing failure, and the dictation itself is
// not written down as failed.
TEST_F(FinalizationTest, PolishingFailuresDeliverTheLocalText)
{
    focusTextField();
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        QString historyMessage;
    };
    const QString description = QStringLiteral("socket closed");
    const QList<Case> cases{
        {"not signed in", std::make_exception_ptr(PolisherError(PolisherError::Kind::NotAuthenticated)),
         localizedString(QStringLiteral("app_sign_in_and_retry"))},
        {"no permission", std::make_exception_ptr(PolisherError(PolisherError::Kind::PermissionDenied)),
         localizedString(QStringLiteral("app_account_permission_insufficient_contact_admin"))},
        {"credentials expired", std::make_exception_ptr(PolisherError(PolisherError::Kind::Unauthorized)),
         localizedString(QStringLiteral("app_polishing_credentials_refreshed_retry"))},
        {"unexpected error", std::make_exception_ptr(std::runtime_error("socket closed")),
         localizedFormat(QStringLiteral("usage_dashboard_cloud_polishing_failed_with_detail_format"), {description})},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("req-%1").arg(++index);
        pastedTexts.clear();

        runTask(coordinator().finalizer().continueAfterPolishingFailure(input(QStringLiteral("raw"), request(id)),
                                                                        QStringLiteral("Local text."), c.error));

        EXPECT_EQ(pastedTexts, QStringList{QStringLiteral("Local text.")});
        const auto failures = historyOf(id, UsageHistoryEntry::Kind::polishingFailure);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(failures.first().summary, c.historyMessage);
        EXPECT_EQ(failures.first().context.appName, QStringLiteral("gedit"));
        EXPECT_TRUE(historyOf(id, UsageHistoryEntry::Kind::dictationFailure).isEmpty());
        EXPECT_EQ(traces(id, QStringLiteral("polish.remote.error")).size(), 1);
    }
}

// A dictation that a newer one took over is finalised and delivered in full, but leaves the
// capsule and the coordinator's per-dictation fields to the newer one.
TEST_F(FinalizationTest, SuppressedRequestLeavesTheCapsuleAlone)
{
    focusTextField();
    state().suppressedResultRequestIDs.insert(QStringLiteral("req-1"));
    state().activeRequestID = QStringLiteral("req-newer");
    recordingViewModel.setActiveRequestID(QStringLiteral("req-newer"));
    recordingViewModel.setStatus(RecordingStatus::listening());
    recordingViewModel.setPreviewText(QStringLiteral("newer"));
    capsulePanel.show();

    runTask(coordinator().finalizer().finalizeDictationResult(input(QStringLiteral("older text"), request())));

    EXPECT_EQ(pastedTexts.size(), 1);
    EXPECT_EQ(recordingViewModel.status(), RecordingStatus::listening());
    EXPECT_EQ(recordingViewModel.previewText(), QStringLiteral("newer"));
    EXPECT_TRUE(recordingViewModel.previewSegments().isEmpty());
    EXPECT_EQ(recordingViewModel.polishingProgress(), 0);
    EXPECT_EQ(state().activeRequestID, QStringLiteral("req-newer"));
    EXPECT_EQ(recordingViewModel.activeRequestID(), QStringLiteral("req-newer"));
    EXPECT_TRUE(capsulePanel.visible);
    EXPECT_EQ(traces(QStringLiteral("req-1"), QStringLiteral("complete")).size(), 1);
}

// With a selection and a completed server polish, the spoken command replaces the selection with
// the server's text; nothing else is typed, and the traces keep the instruction's length only.
TEST_F(FinalizationTest, ServerCommandReplacesTheSelection)
{
    focusTextField(QStringLiteral("draft text"), QStringLiteral("draft text"));
    const QString spoken = QStringLiteral("make it sound formal");
    auto in = input(spoken, request());
    in.latestPolishResult = polish(PolishStatus::Completed, QStringLiteral("A formal text."));

    runTask(coordinator().finalizer().finalizeDictationResult(in));

    EXPECT_EQ(pastedTexts, QStringList{QStringLiteral("A formal text.")});
    EXPECT_EQ(traces(QStringLiteral("req-1"), QStringLiteral("agent.selection.server")).size(), 1);
    EXPECT_TRUE(traces(QStringLiteral("req-1"), QStringLiteral("polish.local.start")).isEmpty());
    EXPECT_EQ(recordingViewModel.status(), RecordingStatus::idle());
    EXPECT_FALSE(capsulePanel.visible);
    EXPECT_FALSE(allTraces(QStringLiteral("req-1")).contains(spoken));
}

// A command the voice agent cannot apply records the failure and delivers nothing; with the toast
// behaviour the local command is never tried and the transcript is finalised as dictation.
TEST_F(FinalizationTest, LocalCommandRunsOnlyForInjectedDictations)
{
    focusTextField(QStringLiteral("draft text"), QStringLiteral("draft text"));

    runTask(coordinator().finalizer().finalizeDictationResult(input(QStringLiteral("make it formal"), request())));

    EXPECT_TRUE(pastedTexts.isEmpty());
    EXPECT_EQ(historyOf(QStringLiteral("req-1"), UsageHistoryEntry::Kind::voiceAgentFailure).size(), 1);
    EXPECT_TRUE(recordingViewModel.status().isError());
    EXPECT_TRUE(traces(QStringLiteral("req-1"), QStringLiteral("polish.local.start")).isEmpty());

    const auto toastRequest = request(QStringLiteral("req-2"), RecordingCompletionBehavior::toast);
    runTask(coordinator().finalizer().finalizeDictationResult(input(QStringLiteral("make it formal"), toastRequest)));

    EXPECT_TRUE(traces(QStringLiteral("req-2"), QStringLiteral("agent.selection")).isEmpty());
    EXPECT_EQ(traces(QStringLiteral("req-2"), QStringLiteral("polish.local.start")).size(), 1);
    EXPECT_TRUE(historyOf(QStringLiteral("req-2"), UsageHistoryEntry::Kind::voiceAgentFailure).isEmpty());
}

// A spoken command that is not carried out leaves one row, the voice agent's failure: its message
// stays in view, and what was said is in its text and the text it copies. It names the
// dictation's session, so that the service's record of the same dictation takes its place when
// the service's history is merged. The capsule shows the failure, and the request's analytics end
// as failed.
TEST_F(FailedCommandTest, AFailedCommandLeavesOneRowThatKeepsWhatWasSaid)
{
    focusTextField(QStringLiteral("draft text"), QStringLiteral("draft text"));
    const QString spoken = QStringLiteral("make it sound formal");
    const PolisherError invalid(PolisherError::Kind::InvalidResponse);
    const QString processingFailed = localizedString(QStringLiteral("app_selection_processing_failed"));
    const QString notApplied = localizedString(QStringLiteral("app_selection_command_not_applied"));
    const QString credentialsExpired = localizedString(QStringLiteral("app_credentials_expired_refreshing_retry"));
    struct Case
    {
        const char *name;
        std::optional<PolisherError::Kind> refusal;
        QString message; // the row's
        QString capsuleMessage;
    };
    const QList<Case> cases{
        {"not applied", std::nullopt, notApplied, notApplied},
        {"credentials expired", PolisherError::Kind::Unauthorized, credentialsExpired, credentialsExpired},
        {"any other error", PolisherError::Kind::InvalidResponse,
         localizedFormat(QStringLiteral("app_selection_processing_failed_with_detail_format"),
                         {describeError(std::make_exception_ptr(invalid))}),
         processingFailed},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        processorScript->refusal = c.refusal;
        const DictationRequest dictation = request(QStringLiteral("req-%1").arg(++number));
        EndASRAnalyticsContext recognised;
        recognised.requestID = dictation.requestID;
        state().pendingEndASR.insert(dictation.requestID, recognised);

        runTask(coordinator().finalizer().finalizeDictationResult(input(spoken, dictation)));

        const QList<UsageHistoryEntry> rows = rowsOf(dictation.requestID);
        ASSERT_EQ(rows.size(), 1);
        const UsageHistoryEntry &row = rows.first();
        EXPECT_EQ(row.kind, UsageHistoryEntry::Kind::voiceAgentFailure);
        EXPECT_TRUE(row.summary.startsWith(c.message)) << row.summary.toStdString();
        EXPECT_TRUE(row.summary.endsWith(spoken)) << row.summary.toStdString();
        EXPECT_EQ(row.fullText, spoken);
        EXPECT_EQ(UsageHistoryRules::remoteSessionID(row), dictation.sessionID);
        EXPECT_EQ(recordingViewModel.status(), RecordingStatus::error(c.capsuleMessage));
        const auto ended = events(QStringLiteral("end_asr"));
        ASSERT_EQ(ended.size(), number);
        EXPECT_EQ(textParam(ended.last().params, QStringLiteral("failed_reason")), processingFailed);
    }
    EXPECT_TRUE(pastedTexts.isEmpty());
}

// A command whose dictation a stop has settled meanwhile (its user signed out, another signed in)
// writes no row: the words said by one user never reach the next one's history.
TEST_F(FailedCommandTest, ACommandOfASettledDictationWritesNoRow)
{
    focusTextField(QStringLiteral("draft text"), QStringLiteral("draft text"));
    ProcessingRun run;
    run.request = request(QStringLiteral("req-settled"));
    run.userID = state().userID;
    DictationsInFlight &inFlight = coordinator().processing().inFlight();
    const DictationsInFlight::Ticket ticket = inFlight.openRun(run);
    inFlight.closeAll();

    runTask(coordinator().finalizer().finalizeDictationResult(input(QStringLiteral("make it formal"), run.request)));

    EXPECT_TRUE(rowsOf(run.requestID()).isEmpty());
    inFlight.end(ticket);
}

// Every text that finalising, delivery and the commands on the selection show or record exists in
// both languages.
TEST(ResultFinalizerStringsTest, MessagesExistInBothLanguages)
{
    for (const char *key : {"app_selection_processing", "app_selection_processing_failed",
                            "app_selection_processing_failed_with_detail_format", "app_sign_in_and_retry",
                            "app_account_permission_insufficient_contact_admin", "app_polishing_credentials_refreshed_retry",
                            "usage_dashboard_cloud_polishing_failed_with_detail_format", "usage_dashboard_text_injection_failed",
                            "app_toast_command_result_saved", "usage_store_command_failure_with_speech_format"}) {
        EXPECT_TRUE(localizedStringIfPresent(QLatin1String(key), AppLanguage::en)) << key;
        EXPECT_TRUE(localizedStringIfPresent(QLatin1String(key), AppLanguage::zhHans)) << key;
    }
}
