#include "tests/speech/ASRClientFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include "tools/dev-service/BatchRecognitionScript.h"
#include "tools/dev-service/DevService.h"

#include "orv/OrvNetworkError.h"
#include "orv/OrvURLError.h"

#include "async/Error.h"

#include <gtest/gtest.h>

#include <QAbstractSocket>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

using devservice::BatchRecognitionAnswer;
using devservice::BatchRecognitionScript;

namespace {

bool isLowerCaseUuid(const QString &text)
{
    return QRegularExpression(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$")).match(text).hasMatch();
}

class ASRClientFlowTest : public ASRClientTest
{
protected:
    QCoro::Task<ASRResult> transcribe(const RecordedClip &recording, std::optional<QString> sessionID = QStringLiteral("s-1"),
                                      async::CancellationToken token = {})
    {
        return client->transcribe(recording, QString(), std::move(sessionID), true, instruction(), false,
                                  QStringLiteral("first_dictation"), std::move(token));
    }

    void scriptBatch(BatchRecognitionAnswer answer) { BatchRecognitionScript::of(service()).scriptNext(std::move(answer)); }
};

TEST_F(ASRClientFlowTest, TheStreamPathGetsTheClipTheSessionAndTheInstruction)
{
    const RecordedClip recording = clip(4000);
    stream->result.polish = ASRResult::PolishResult{ASRResult::PolishResult::Status::Completed, QStringLiteral("P"), std::nullopt,
                                                    std::nullopt, 12.0};

    const ASRResult result = testsupport::runTask(transcribe(recording));

    EXPECT_EQ(result, stream->result);
    ASSERT_EQ(stream->calls.size(), 1);
    const FakeClipStream::Call &call = stream->calls[0];
    EXPECT_EQ(call.pcm, recording.pcmData);
    EXPECT_EQ(call.sessionID, QStringLiteral("s-1"));
    EXPECT_EQ(call.session, *signInState->session);
    EXPECT_EQ(call.deviceID, deviceID);
    ASSERT_TRUE(call.instructionPayload);
    EXPECT_EQ(QJsonDocument::fromJson(*call.instructionPayload).object(), instruction().toJson());
    EXPECT_EQ(call.onboardingType, QStringLiteral("first_dictation"));
    EXPECT_EQ(received(batchPath), 0);
    EXPECT_TRUE(offlineStore->items().isEmpty());
}

TEST_F(ASRClientFlowTest, TheSessionIdIsTrimmedAndLowerCasedOrMadeFresh)
{
    for (const std::optional<QString> &blank :
         {std::optional<QString>(), std::optional(QString()), std::optional(QStringLiteral("  "))}) {
        testsupport::runTask(transcribe(clip(), blank));
        EXPECT_TRUE(isLowerCaseUuid(stream->calls.last().sessionID)) << stream->calls.last().sessionID.toStdString();
    }
    testsupport::runTask(transcribe(clip(), QStringLiteral(" \tSession-ABC\n")));
    EXPECT_EQ(stream->calls.last().sessionID, QStringLiteral("session-abc"));
    EXPECT_NE(stream->calls[0].sessionID, stream->calls[1].sessionID);
}

TEST_F(ASRClientFlowTest, FailuresASecondTransportMayCureAreRetriedOverBatch)
{
    const std::exception_ptr retried[] = {
        std::make_exception_ptr(ASRError::backend(QStringLiteral("500"), QStringLiteral("busy"), ASRFailureSource::Websocket)),
        std::make_exception_ptr(ASRError::transport(std::nullopt, ASRFailureSource::Websocket)),
        std::make_exception_ptr(ASRError::invalidResponse()),
        std::make_exception_ptr(OrvURLError(OrvURLError::Code::TimedOut, QStringLiteral("timed out"))),
        std::make_exception_ptr(OrvURLError(OrvURLError::Code::CannotConnectToHost, QStringLiteral("refused"))),
        std::make_exception_ptr(async::Error(QStringLiteral("OrvURLError"), -1005, QStringLiteral("lost"))),
        std::make_exception_ptr(
            async::Error(QStringLiteral("QAbstractSocket"), QAbstractSocket::ConnectionRefusedError, QStringLiteral("refused"))),
    };
    for (const std::exception_ptr &failure : retried) {
        SCOPED_TRACE(OrvNetworkError::describe(failure).toStdString());
        stream->failure = failure;
        BatchRecognitionAnswer answer = BatchRecognitionAnswer::transcript(QStringLiteral("from batch"));
        answer.polish = QJsonObject{{QStringLiteral("status"), QStringLiteral("completed")},
                                    {QStringLiteral("text"), QStringLiteral("Polished.")}};
        answer.task = QJsonObject{{QStringLiteral("status"), QStringLiteral("skipped")}};
        scriptBatch(answer);
        const qsizetype before = received(batchPath);

        const ASRResult result = testsupport::runTask(transcribe(clip()));

        EXPECT_EQ(result.transcript, QStringLiteral("from batch"));
        ASSERT_TRUE(result.polish && result.task);
        EXPECT_EQ(result.polish->text, QStringLiteral("Polished."));
        EXPECT_EQ(result.task->status, ASRResult::TaskResult::Status::Skipped);
        ASSERT_EQ(received(batchPath), before + 1);
        EXPECT_EQ(bodies(batchPath).last().value(QStringLiteral("session_id")).toString(), QStringLiteral("s-1"));
    }
    EXPECT_TRUE(offlineStore->items().isEmpty());
    EXPECT_EQ(signInState->refreshes, std::size(retried)) << "the batch retry uses the session it was given";
}

TEST_F(ASRClientFlowTest, OtherFailuresAreNotRetriedAreKeptOfflineAndArriveAsASRErrors)
{
    struct Case
    {
        const char *name;
        std::exception_ptr failure;
        ASRError expected;
    };
    const Case cases[] = {
        {"unauthorized", std::make_exception_ptr(ASRError::unauthorized()), ASRError::unauthorized()},
        {"permission denied", std::make_exception_ptr(ASRError::permissionDenied()), ASRError::permissionDenied()},
        {"cancelled URL request", std::make_exception_ptr(OrvURLError(OrvURLError::Code::Cancelled, QStringLiteral("cancelled"))),
         ASRError::transport(QStringLiteral("cancelled"), ASRFailureSource::Websocket)},
        {"TLS failure of the socket",
         std::make_exception_ptr(
             async::Error(QStringLiteral("QAbstractSocket"), QAbstractSocket::SslHandshakeFailedError, QStringLiteral("tls"))),
         ASRError::transport(QStringLiteral("tls"), ASRFailureSource::Websocket)},
        {"foreign exception", std::make_exception_ptr(std::runtime_error("socket gone")),
         ASRError::transport(QStringLiteral("socket gone"), ASRFailureSource::Websocket)},
        {"session start error",
         std::make_exception_ptr(
             async::Error(QStringLiteral("ASRStreamingPreviewSession"), -1, QStringLiteral("Invalid streaming URL"))),
         ASRError::transport(QStringLiteral("Invalid streaming URL"), ASRFailureSource::Websocket)},
    };
    qsizetype kept = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stream->failure = c.failure;
        EXPECT_EQ(expectError<ASRError>(transcribe(clip())), c.expected);
        EXPECT_EQ(offlineStore->items().size(), ++kept);
    }
    EXPECT_EQ(received(presignPath) + received(batchPath), 0);
}

TEST_F(ASRClientFlowTest, WhenBothPathsFailOneOfflineCopyKeepsTheClipAndTheBatchErrorIsThrown)
{
    stream->failure = std::make_exception_ptr(ASRError::transport(QStringLiteral("ws down"), ASRFailureSource::Websocket));
    scriptBatch(BatchRecognitionAnswer::businessError(650001, QStringLiteral("no minutes left")));
    const RecordedClip recording = clip(12000);

    EXPECT_EQ(expectError<ASRError>(transcribe(recording, QStringLiteral(" Dictation-9 "))), ASRError::permissionDenied());

    const OfflineRecordingStore::Items items = offlineStore->items();
    ASSERT_EQ(items.size(), 1);
    const OfflineTranscriptionItem item = items.begin().value();
    EXPECT_EQ(item.fileName, OfflineTranscriptionItem::idText(item.id) + QStringLiteral(".wav"));
    EXPECT_EQ(item.sessionID, QStringLiteral("dictation-9"));
    EXPECT_DOUBLE_EQ(item.duration, 0.75);
    EXPECT_EQ(item.sampleRate, 16000);
    EXPECT_EQ(item.channelCount, 1);
    EXPECT_TRUE(item.canRequestInlinePolish);
    ASSERT_TRUE(item.instructionActionData);
    EXPECT_EQ(QJsonDocument::fromJson(*item.instructionActionData).object(), instruction().toJson());
    EXPECT_FALSE(item.lastError);
    EXPECT_EQ(testsupport::readFile(offlineStore->audioFilePath(item)), recording.wavData);

    // A second store over the same folder finds the copy: it is on disk, not only in memory.
    OfflineRecordingStore reopened(environment.root() + QStringLiteral("/offline"));
    EXPECT_EQ(reopened.items().value(item.id), item);
}

// A kept recording is the dictation of the user the request ran for, also when the sign-in ended
// or changed while the recogniser worked: nobody else may find it or retry it.
TEST_F(ASRClientFlowTest, AKeptRecordingBelongsToTheUserTheRequestRanFor)
{
    UserAuthSession otherUser = *signInState->session;
    otherUser.userID = QStringLiteral("user-2");
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"signed out", [&] { signOut(); }},
        {"another user signed in", [&] { signInState->session = otherUser; }},
    };
    const std::pair<const char *, std::exception_ptr> failures[] = {
        {"kept at once", std::make_exception_ptr(ASRError::unauthorized())},
        {"kept after the batch retry", std::make_exception_ptr(ASRError::transport(std::nullopt, ASRFailureSource::Websocket))},
    };
    for (const auto &[changeName, change] : changes) {
        for (const auto &[failureName, failure] : failures) {
            SCOPED_TRACE(std::string(changeName) + ", " + failureName);
            signIn();
            stream->meanwhile = change;
            stream->failure = failure;
            scriptBatch(BatchRecognitionAnswer::businessError(650001, QStringLiteral("no minutes left")));

            expectError<ASRError>(transcribe(clip()));

            const OfflineRecordingStore::Items items = offlineStore->items();
            ASSERT_EQ(items.size(), 1);
            EXPECT_EQ(items.begin()->userID, QStringLiteral("user-1"));
            offlineStore->remove(items.begin().key());
        }
    }
}

TEST_F(ASRClientFlowTest, PrivacyModeAndAMissingSignInRefuseBeforeAnythingIsSentOrSaved)
{
    setPrivacyMode(true);
    signOut();
    EXPECT_EQ(expectError<ASRError>(transcribe(clip())).kind(), ASRError::Kind::PrivacyModeEnabled);
    signIn();
    EXPECT_EQ(expectError<ASRError>(transcribe(clip())).kind(), ASRError::Kind::PrivacyModeEnabled);
    EXPECT_EQ(signInState->refreshes, 0);

    setPrivacyMode(false);
    signOut();
    EXPECT_EQ(expectError<ASRError>(transcribe(clip())).kind(), ASRError::Kind::NotAuthenticated);

    EXPECT_TRUE(stream->calls.isEmpty());
    EXPECT_EQ(receivedAnything(), 0);
    EXPECT_TRUE(offlineStore->items().isEmpty());
}

TEST_F(ASRClientFlowTest, ACancelledRecognitionEndsAsCancelledAndLeavesNoCopy)
{
    // Cancelled while the stream waits for its final.
    stream->waitForCancel = true;
    async::CancellationSource whileStreaming;
    QTimer::singleShot(0, [&] { whileStreaming.cancel(); });
    expectError<async::CancelledError>(transcribe(clip(), QStringLiteral("s"), whileStreaming.token()));
    EXPECT_EQ(stream->calls.size(), 1);

    // Cancelled while the batch retry waits for the service.
    stream->waitForCancel = false;
    stream->failure = std::make_exception_ptr(ASRError::transport(std::nullopt, ASRFailureSource::Websocket));
    scriptBatch(BatchRecognitionAnswer::transcript(QStringLiteral("late")).withDelay(std::chrono::seconds(30)));
    async::CancellationSource whileBatching;
    QObject::connect(&service(), &devservice::DevService::requestReceived, &service(),
                     [&](const devservice::DevRequest &request) {
                         if (request.path == batchPath)
                             whileBatching.cancel();
                     });
    expectError<async::CancelledError>(transcribe(clip(), QStringLiteral("s"), whileBatching.token()));

    EXPECT_TRUE(offlineStore->items().isEmpty());
    EXPECT_TRUE(QDir(offlineStore->directory()).entryList({QStringLiteral("*.wav")}, QDir::Files).isEmpty());
}

TEST_F(ASRClientFlowTest, LogLinesCarryNoTokenAndNoDictatedText)
{
    LogCapture logs;
    const QString token = signInState->session->accessToken;
    stream->result.transcript = QStringLiteral("secret stream words");
    testsupport::runTask(transcribe(clip()));

    stream->failure = std::make_exception_ptr(ASRError::backend(std::nullopt, std::nullopt, ASRFailureSource::Websocket));
    scriptBatch(BatchRecognitionAnswer::transcript(QStringLiteral("secret batch words")));
    testsupport::runTask(transcribe(clip()));
    scriptBatch(BatchRecognitionAnswer::businessError(500777, QStringLiteral("busy")));
    expectError<ASRError>(transcribe(clip()));

    const QString text = logs.allText();
    EXPECT_FALSE(text.contains(token));
    EXPECT_FALSE(text.contains(QStringLiteral("secret stream words")));
    EXPECT_FALSE(text.contains(QStringLiteral("secret batch words")));
    EXPECT_FALSE(text.contains(instruction().personaInstruction.value()));
    EXPECT_TRUE(text.contains(QStringLiteral("fingerprint=") + ASRClient::fingerprint(token)));
    EXPECT_TRUE(text.contains(QStringLiteral("WS ASR failed; batch retry succeeded")));
    EXPECT_TRUE(text.contains(QStringLiteral("WS ASR failed; batch retry failed (busy)")));
}

} // namespace
