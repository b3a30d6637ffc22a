#include "dictation/HttpBatchFallback.h"

#include "dictation/RodaTimeoutError.h"
#include "speech/ASRError.h"
#include "tests/dictation/CoordinatorFixture.h"
#include "tests/dictation/StartedTask.h"
#include "tests/support/LogCapture.h"
#include "tools/dev-service/BatchRecognitionScript.h"

#include <QJsonObject>

namespace {

using devservice::BatchRecognitionAnswer;
using devservice::BatchRecognitionScript;

const QString batchSessionID = QStringLiteral("3b9d6f0a-7c21-4e85-b4a3-1f2e3d4c5b6a");
const QString batchRequestID = QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f9");

class HttpBatchFallbackTest : public CoordinatorTest
{
protected:
    QCoro::Task<HTTPFallbackResult> transcribe(bool inlinePolish, async::CancellationToken token = {})
    {
        return coordinator().httpFallback().transcribeViaHTTPFallback(clip(1.2), batchSessionID, batchRequestID, std::nullopt,
                                                                      inlinePolish, token);
    }

    void scriptNext(BatchRecognitionAnswer answer) { BatchRecognitionScript::of(service()).scriptNext(std::move(answer)); }
};

BatchRecognitionAnswer withPolish(const QString &transcript, const QString &status, const QString &text)
{
    BatchRecognitionAnswer answer = BatchRecognitionAnswer::transcript(transcript);
    answer.polish = QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("text"), text}};
    return answer;
}

// The transcript comes back trimmed; the server's polish is offered for inline use only when it
// was asked for, completed and left some text, and is passed on as it came in every case.
TEST_F(HttpBatchFallbackTest, ReturnsTheTrimmedTranscriptAndTheInlinePolishWhenAskedFor)
{
    using Status = ASRResult::PolishResult::Status;
    struct Case
    {
        const char *name;
        bool inlinePolish;
        QString polishStatus;
        QString polishText;
        std::optional<QString> inlineText;
        Status latestStatus;
    };
    for (const Case &c :
         {Case{"asked, completed", true, QStringLiteral("completed"), QStringLiteral("Polished."), QStringLiteral("Polished."),
               Status::Completed},
          Case{"not asked", false, QStringLiteral("completed"), QStringLiteral("Polished."), std::nullopt, Status::Completed},
          Case{"asked, failed", true, QStringLiteral("failed"), QStringLiteral("Polished."), std::nullopt, Status::Failed}}) {
        SCOPED_TRACE(c.name);
        scriptNext(withPolish(QStringLiteral(" spoken words \n"), c.polishStatus, c.polishText));
        const HTTPFallbackResult result = testsupport::runTask(transcribe(c.inlinePolish));
        EXPECT_EQ(result.rawText, QStringLiteral("spoken words"));
        EXPECT_EQ(result.inlineCombinedPolish, c.inlineText);
        ASSERT_TRUE(result.latestPolishResult.has_value());
        EXPECT_EQ(result.latestPolishResult->status, c.latestStatus);
    }
}

// A completed polish that is only blanks gives no inline text (the server's answer is read as it
// is, not through the client's decoding).
TEST_F(HttpBatchFallbackTest, ABlankPolishIsNotUsedInline)
{
    ASRResult answer;
    answer.transcript = QStringLiteral("words");
    answer.polish = ASRResult::PolishResult{ASRResult::PolishResult::Status::Completed, QStringLiteral(" \n "), {}, {}, {}};
    const HTTPFallbackResult result = HttpBatchFallback::makeResult(answer, true);
    EXPECT_FALSE(result.inlineCombinedPolish.has_value());
    EXPECT_EQ(result.latestPolishResult, answer.polish);
}

TEST_F(HttpBatchFallbackTest, CountsTheRequestInTheDictationsMetrics)
{
    state().dictationMetrics.insert(batchRequestID, DictationMetrics{});
    LogCapture traces;
    testsupport::runTask(transcribe(false));
    EXPECT_EQ(state().dictationMetrics.value(batchRequestID).asrRequestCount, 1);
    const QString log = traces.allText();
    EXPECT_TRUE(log.contains(QStringLiteral("[asr.batch.start]")));
    EXPECT_TRUE(log.contains(QStringLiteral("[asr.batch.success]")));
    EXPECT_TRUE(log.contains(QStringLiteral("ASR 转写完成，整段 batch 字符数 ")));
}

TEST_F(HttpBatchFallbackTest, TimesOutAfterFifteenSecondsOnTheCoordinatorClock)
{
    state().dictationMetrics.insert(batchRequestID, DictationMetrics{});
    scriptNext(BatchRecognitionAnswer::transcript(QStringLiteral("too late")).withDelay(std::chrono::minutes(1)));
    StartedTask<HTTPFallbackResult> task(transcribe(false));
    clock->advance(14.9);
    EXPECT_FALSE(task.done());

    clock->advance(0.1);
    ASSERT_TRUE(waitFor([&] { return task.done(); }));
    EXPECT_THROW(std::rethrow_exception(task.error()), RodaTimeoutError);
    EXPECT_EQ(state().dictationMetrics.value(batchRequestID).asrRequestCount, 0);
}

TEST_F(HttpBatchFallbackTest, RaisesTheClientsErrorUnchanged)
{
    struct Case
    {
        const char *name;
        int code;
        ASRError::Kind kind;
    };
    for (const Case &c : {Case{"no recognition time left", 650001, ASRError::Kind::PermissionDenied},
                          Case{"service failure", 500123, ASRError::Kind::Backend}}) {
        SCOPED_TRACE(c.name);
        scriptNext(BatchRecognitionAnswer::businessError(c.code, QStringLiteral("refused")));
        try {
            testsupport::runTask(transcribe(false));
            ADD_FAILURE() << "no error";
        } catch (const ASRError &error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
    }
}

TEST_F(HttpBatchFallbackTest, ACancelledCallIsNotATimeout)
{
    scriptNext(BatchRecognitionAnswer::transcript(QStringLiteral("never read")).withDelay(std::chrono::minutes(1)));
    async::CancellationSource cancel;
    StartedTask<HTTPFallbackResult> task(transcribe(false, cancel.token()));
    cancel.cancel();
    ASSERT_TRUE(waitFor([&] { return task.done(); }));
    EXPECT_THROW(std::rethrow_exception(task.error()), async::CancelledError);
}

} // namespace
