#include "tests/speech/StreamingFixture.h"

#include "core/Localization.h"
#include "speech/ASRError.h"
#include "tests/support/ExpectError.h"
#include "tests/support/RunTask.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::runTask;
using testsupport::waitFor;

TEST_F(StreamingTest, AClipGoesOutInPiecesAndKeepsThePolishAndTaskResults)
{
    const QJsonObject polish{{"status", "completed"}, {"text", "Hello, world."}, {"latency_ms", 12}};
    const QJsonObject task{{"status", "failed"}, {"error_code", 7}, {"error_message", "no tool"}};
    auto answer = Script::Answer::final(QStringLiteral("hello world"), {{"polish", polish}, {"task", task}});
    answer.delay = 100ms; // a final on its way when "end" has gone is still awaited
    script().scriptAnswer(answer);
    QByteArray pcm;
    for (int i = 0; i < 6500; ++i)
        pcm.append(char(i % 251));
    const auto client = makeClient();

    const ASRResult result = runTask(client.transcribeClip(pcm, sessionID, authSession, deviceID, std::nullopt, std::nullopt));

    EXPECT_EQ(result.transcript, QStringLiteral("hello world"));
    EXPECT_EQ(result.polish, ASRResult::PolishResult::fromPayload(polish));
    EXPECT_EQ(result.task, ASRResult::TaskResult::fromPayload(task));
    ASSERT_TRUE(result.polish && result.task);
    const auto stream = connection();
    QList<qsizetype> sizes;
    for (const QJsonObject &frame : stream->framesOfType(QStringLiteral("audio_frame")))
        sizes.append(QByteArray::fromBase64(frame.value("data").toObject().value("data").toString().toLatin1()).size());
    EXPECT_EQ(sizes, (QList<qsizetype>{3200, 3200, 100}));
    EXPECT_EQ(stream->audio, pcm);
    EXPECT_EQ(stream->types().last(), QStringLiteral("end")) << "the end follows the last piece";
    EXPECT_TRUE(waitFor([stream] { return !stream->socket; })) << "the socket is closed afterwards";
    EXPECT_EQ(stream->framesOfType(QStringLiteral("final_ack")).size(), 1) << "the final was acknowledged before the close";
}

TEST_F(StreamingTest, AClipWithoutAFinalFailsAndClosesItsSocket)
{
    struct Case
    {
        const char *name;
        Script::Answer answer;
        // Short only where it is meant to run out: an error or a drop that a busy machine handles
        // after a short deadline would be taken for the silence.
        std::chrono::milliseconds finalDeadline;
        ASRError expected;
    };
    const Case cases[] = {
        {"no final within the deadline", Script::Answer::silence(), 300ms, ASRError::invalidResponse()},
        {"a server error", Script::Answer::error({{"error_code", 650001}, {"message", "no time left"}}),
         ASRStreamingPreviewClient::clipFinalDeadline,
         ASRError::backend(QStringLiteral("650001"), QStringLiteral("no time left"), ASRFailureSource::Websocket)},
        {"a dropped socket", Script::Answer::drop(), ASRStreamingPreviewClient::clipFinalDeadline,
         ASRError::transport(localizedString(QStringLiteral("asr_realtime_connection_error_try_later")),
                             ASRFailureSource::Websocket)},
    };
    const auto client = makeClient();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script().scriptAnswer(c.answer);
        const ASRError error = expectError<ASRError>(client.transcribeClip(
            QByteArray(4000, 'p'), sessionID, authSession, deviceID, std::nullopt, std::nullopt, c.finalDeadline));
        EXPECT_EQ(error, c.expected);
        const auto stream = connection();
        EXPECT_TRUE(waitFor([stream] { return !stream->socket; })) << "the socket is closed afterwards";
    }
}
