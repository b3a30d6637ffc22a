#include "speech/ASRStreamingClipTranscriber.h"
#include "tests/speech/ASRClientFixture.h"
#include "tests/support/LogCapture.h"

#include "tools/dev-service/BatchRecognitionScript.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/RecognitionStreamScript.h"

#include "services/NetworkSessionFactory.h"

#include "async/Error.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace std::chrono_literals;
using devservice::BatchRecognitionAnswer;
using devservice::BatchRecognitionScript;
using devservice::RecognitionStreamScript;

namespace {

// The recognition client with its real stream path, against the dev service's recognition socket
// and batch route.
class ASRClientStreamTest : public ASRClientTest
{
protected:
    void SetUp() override
    {
        ASRClientTest::SetUp();
        ASRStreamingPreviewClient::Timing timing;
        timing.retryPause = 10ms;
        makeClient(std::make_shared<ASRStreamingClipTranscriber>(ASRStreamingPreviewClient(
            NetworkSessionFactory::followingSharedSelector, RodaLogger(QStringLiteral("asr")), timing)));
    }

    RecognitionStreamScript &streamScript() { return service().state().recognitionStream(); }

    QCoro::Task<ASRResult> transcribe(const RecordedClip &recording, async::CancellationToken token = {})
    {
        return client->transcribe(recording, QString(), QStringLiteral("Dictation-1"), false, instruction(), false, std::nullopt,
                                  std::move(token));
    }
};

TEST_F(ASRClientStreamTest, TheStreamedClipKeepsTheServersPolishAndTaskResults)
{
    const QJsonObject polish{{QStringLiteral("status"), QStringLiteral("completed")},
                             {QStringLiteral("text"), QStringLiteral("Hello.")}};
    const QJsonObject task{{QStringLiteral("status"), QStringLiteral("skipped")}};
    streamScript().scriptAnswer(RecognitionStreamScript::Answer::final(
        QStringLiteral("zebra crossing words"), QJsonObject{{QStringLiteral("polish"), polish}, {QStringLiteral("task"), task}}));
    const RecordedClip recording = clip(5000);
    LogCapture logs;

    const ASRResult result = testsupport::runTask(transcribe(recording));

    EXPECT_EQ(result.transcript, QStringLiteral("zebra crossing words"));
    EXPECT_EQ(result.polish, ASRResult::PolishResult::fromPayload(polish));
    EXPECT_EQ(result.task, ASRResult::TaskResult::fromPayload(task));
    const auto connection = streamScript().lastConnection();
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->audio, recording.pcmData);
    EXPECT_EQ(connection->sessionID, QStringLiteral("dictation-1"));
    const QList<QJsonObject> instructions = connection->framesOfType(QStringLiteral("instruction"));
    ASSERT_EQ(instructions.size(), 1);
    EXPECT_EQ(received(batchPath), 0);
    EXPECT_TRUE(offlineStore->items().isEmpty());
    EXPECT_FALSE(logs.allText().contains(signInState->session->accessToken));
    EXPECT_FALSE(logs.allText().contains(QStringLiteral("zebra crossing")));
    EXPECT_FALSE(logs.allText().contains(QStringLiteral("Hello.")));
}

TEST_F(ASRClientStreamTest, AStreamFailureFallsBackToTheBatchPath)
{
    for (const RecognitionStreamScript::Answer &answer :
         {RecognitionStreamScript::Answer::error(
              QJsonObject{{QStringLiteral("error_code"), 500100}, {QStringLiteral("message"), QStringLiteral("asr busy")}}),
          RecognitionStreamScript::Answer::drop()}) {
        streamScript().scriptAnswer(answer);
        BatchRecognitionScript::of(service()).scriptNext(BatchRecognitionAnswer::transcript(QStringLiteral("from batch")));
        const RecordedClip recording = clip();

        EXPECT_EQ(testsupport::runTask(transcribe(recording)).transcript, QStringLiteral("from batch"));
        const auto stored = service().state().object(
            bodies(batchPath).last().value(QStringLiteral("audio_object_path")).toString());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->data, recording.wavData);
    }
    EXPECT_EQ(received(batchPath), 2);
    EXPECT_TRUE(offlineStore->items().isEmpty());
}

TEST_F(ASRClientStreamTest, WhenBothPathsFailTheClipIsKeptOffline)
{
    streamScript().scriptAnswer(RecognitionStreamScript::Answer::error(
        QJsonObject{{QStringLiteral("error_code"), 500100}, {QStringLiteral("message"), QStringLiteral("asr busy")}}));
    BatchRecognitionScript::of(service()).scriptNext(BatchRecognitionAnswer::businessError(500200, QStringLiteral("batch busy")));

    EXPECT_EQ(expectError<ASRError>(transcribe(clip())),
              ASRError::backend(QStringLiteral("500200"), QStringLiteral("batch busy"), ASRFailureSource::Http));
    ASSERT_EQ(offlineStore->items().size(), 1);
    EXPECT_EQ(offlineStore->items().begin().value().sessionID, QStringLiteral("dictation-1"));
}

// Tokens the service forgot (it restarted): it refuses the socket's upgrade with 401. That is no
// failure another transport may cure, so nothing goes to the batch route; the clip is kept and the
// caller learns that the credentials were refused.
TEST_F(ASRClientStreamTest, AnUpgradeRefusingTheCredentialsIsNotRetriedOverBatch)
{
    service().state().forgetUser(signInState->session->userID);

    EXPECT_EQ(expectError<ASRError>(transcribe(clip())), ASRError::unauthorized());
    EXPECT_TRUE(streamScript().connections().empty());
    EXPECT_EQ(received(presignPath), 0);
    EXPECT_EQ(received(batchPath), 0);
    EXPECT_EQ(offlineStore->items().size(), 1);
}

TEST_F(ASRClientStreamTest, CancellingWhileTheStreamWaitsLeavesNoCopy)
{
    // The final would come much later: the cancel ends the wait and closes the socket at once.
    RecognitionStreamScript::Answer late = RecognitionStreamScript::Answer::final(QStringLiteral("late words"));
    late.delay = 60s;
    streamScript().scriptAnswer(late);
    async::CancellationSource cancel;
    QCoro::Task<ASRResult> recognition = transcribe(clip(), cancel.token());
    ASSERT_TRUE(testsupport::waitFor([this] {
        const auto connection = streamScript().lastConnection();
        return connection && connection->types().contains(QStringLiteral("end"));
    }));
    cancel.cancel();
    expectError<async::CancelledError>(std::move(recognition));

    EXPECT_EQ(received(batchPath), 0);
    EXPECT_TRUE(offlineStore->items().isEmpty());
    const auto connection = streamScript().lastConnection();
    EXPECT_TRUE(testsupport::waitFor([connection] { return !connection->socket; }));
}

} // namespace
