#include "tests/speech/ASRClientFixture.h"

#include "tools/dev-service/BatchRecognitionScript.h"
#include "tools/dev-service/DevService.h"

#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"

#include "orv/OrvNetworkError.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRegularExpression>

using devservice::BatchRecognitionAnswer;
using devservice::BatchRecognitionScript;
using devservice::DevResponse;

namespace {

class BatchRecognitionTest : public ASRClientTest
{
protected:
    void script(BatchRecognitionAnswer answer) { BatchRecognitionScript::of(service()).scriptNext(std::move(answer)); }

    ASRResult batch(const RecordedClip &recording, std::optional<ASRInstructionAction> action = std::nullopt)
    {
        return testsupport::runTask(client->transcribeViaBatch(recording, QStringLiteral("Session-ABC"), std::move(action)));
    }

    ASRError batchError(std::optional<UserAuthSession> given = std::nullopt)
    {
        return expectError<ASRError>(
            client->transcribeViaBatch(clip(), QStringLiteral("Session-ABC"), std::nullopt, std::move(given)));
    }
};

TEST_F(BatchRecognitionTest, UploadsTheWavAndRecognisesTheStoredObject)
{
    settingsStore->update([](VozoZovurido &settings) { settings.modelName = QStringLiteral("model-x"); });
    BatchRecognitionAnswer answer = BatchRecognitionAnswer::transcript(QStringLiteral("raw words"));
    answer.normalizedText = QStringLiteral("  Clean words. ");
    answer.polish = QJsonObject{{QStringLiteral("status"), QStringLiteral("Skipped")},
                                {QStringLiteral("text"), QStringLiteral(" p ")}};
    answer.task = QJsonObject{{QStringLiteral("status"), QStringLiteral("failed")},
                              {QStringLiteral("error_code"), 42},
                              {QStringLiteral("error_message"), QStringLiteral("no agent")}};
    script(answer);
    const RecordedClip recording = clip(16000);

    const ASRResult result = batch(recording, instruction());

    EXPECT_EQ(result.transcript, QStringLiteral("Clean words."));
    ASSERT_TRUE(result.polish);
    EXPECT_EQ(result.polish->status, ASRResult::PolishResult::Status::Skipped);
    EXPECT_EQ(result.polish->text, QStringLiteral("p"));
    EXPECT_FALSE(result.polish->latencyMs);
    ASSERT_TRUE(result.task);
    EXPECT_EQ(result.task->status, ASRResult::TaskResult::Status::Failed);
    EXPECT_EQ(result.task->errorCode, 42);
    EXPECT_EQ(result.task->errorMessage, QStringLiteral("no agent"));

    const QList<QJsonObject> presigns = bodies(presignPath);
    ASSERT_EQ(presigns.size(), 1);
    const QString identifier = presigns[0].value(QStringLiteral("identifier")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$")).match(identifier).hasMatch())
        << identifier.toStdString();
    EXPECT_EQ(presigns[0],
              (QJsonObject{{QStringLiteral("scope"), QStringLiteral("batch")},
                           {QStringLiteral("identifier"), identifier},
                           {QStringLiteral("extension"), QStringLiteral(".wav")},
                           {QStringLiteral("filePrefix"), QStringLiteral("audio")},
                           {QStringLiteral("contentType"), QStringLiteral("audio/wav")},
                           {QStringLiteral("ttlSeconds"), 900}}));

    const QList<QJsonObject> requests = bodies(batchPath);
    ASSERT_EQ(requests.size(), 1);
    const QString objectPath = requests[0].value(QStringLiteral("audio_object_path")).toString();
    EXPECT_EQ(objectPath, QStringLiteral("batch/audio/") + identifier + QStringLiteral(".wav"));
    EXPECT_EQ(requests[0],
              (QJsonObject{{QStringLiteral("session_id"), QStringLiteral("Session-ABC")},
                           {QStringLiteral("device_id"), deviceID},
                           {QStringLiteral("audio_object_path"), objectPath},
                           {QStringLiteral("duration_seconds"), 1.0},
                           {QStringLiteral("model"), QStringLiteral("model-x")},
                           {QStringLiteral("action"), instruction().toJson()}}));
    const auto stored = service().state().object(objectPath);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->data, recording.wavData);
    EXPECT_EQ(stored->contentType, QByteArray("audio/wav"));
}

TEST_F(BatchRecognitionTest, TranscriptIsTheTrimmedNormalizedTextElseTheTranscriptText)
{
    struct Case
    {
        const char *name;
        std::optional<QString> normalized;
        QString transcript;
        std::optional<QString> expected; // none: InvalidResponse
    };
    const Case cases[] = {
        {"blank normalized", QStringLiteral("  "), QStringLiteral(" word\n"), QStringLiteral("word")},
        {"absent normalized", std::nullopt, QStringLiteral("word"), QStringLiteral("word")},
        {"normalized wins", QStringLiteral("Word."), QStringLiteral("word"), QStringLiteral("Word.")},
        {"both blank", QStringLiteral(""), QStringLiteral(" \n"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BatchRecognitionAnswer answer = BatchRecognitionAnswer::transcript(c.transcript);
        answer.normalizedText = c.normalized;
        script(answer);
        if (c.expected)
            EXPECT_EQ(batch(clip()).transcript, *c.expected);
        else
            EXPECT_EQ(batchError().kind(), ASRError::Kind::InvalidResponse);
    }
}

TEST_F(BatchRecognitionTest, FailuresOfEachStepBecomeASRErrors)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        ASRError expected;
    };
    const QString path = batchPath;
    const Case cases[] = {
        {"no recognition time left", [&] { script(BatchRecognitionAnswer::businessError(650001, QStringLiteral("quota"))); },
         ASRError::permissionDenied()},
        {"other business code", [&] { script(BatchRecognitionAnswer::businessError(500123, QStringLiteral("model busy"))); },
         ASRError::backend(QStringLiteral("500123"), QStringLiteral("model busy"), ASRFailureSource::Http)},
        {"HTTP 403", [&] { service().scriptNext("POST", path, DevResponse::json(QJsonObject(), 403)); },
         ASRError::unauthorized()},
        {"HTTP 401", [&] { service().scriptNext("POST", path, DevResponse::json(QJsonObject(), 401)); },
         ASRError::unauthorized()},
        {"envelope without data", [&] { service().scriptNext("POST", path, DevResponse::envelope(QJsonValue::Null)); },
         ASRError::invalidResponse()},
        {"presign refused",
         [&] { service().scriptNext("POST", presignPath, DevResponse::businessError(460001, QStringLiteral("no room"))); },
         ASRError::backend(QStringLiteral("460001"), QStringLiteral("no room"), ASRFailureSource::Http)},
        {"presign refusing the credentials",
         [&] { service().scriptNext("POST", presignPath, DevResponse::businessError(403, QStringLiteral("forbidden"))); },
         ASRError::unauthorized()},
        // A restart of the service forgets its tokens: the presign is answered with HTTP 401.
        {"credentials the service forgot", [&] { service().state().forgetUser(QStringLiteral("user-1")); },
         ASRError::unauthorized()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(batchError(), c.expected);
    }
}

TEST_F(BatchRecognitionTest, TransportFailuresBecomeHttpTransportErrors)
{
    // Statuses the networking library does not retry by itself.
    for (const int status : {404, 409}) {
        SCOPED_TRACE(status);
        service().scriptNext("POST", batchPath, DevResponse::json(QJsonObject(), status));
        const ASRError error = batchError();
        EXPECT_EQ(error.kind(), ASRError::Kind::Transport);
        EXPECT_EQ(error.source(), ASRFailureSource::Http);
        EXPECT_EQ(error.message(), OrvNetworkError::statusCode(status).localizedDescription());
    }
}

TEST_F(BatchRecognitionTest, SignInIsCheckedOnlyWithoutAGivenSession)
{
    const UserAuthSession given = *signInState->session;
    signInState->session.reset();

    EXPECT_EQ(batchError().kind(), ASRError::Kind::NotAuthenticated);
    EXPECT_EQ(receivedAnything(), 0);

    script(BatchRecognitionAnswer::transcript(QStringLiteral("given session")));
    EXPECT_EQ(testsupport::runTask(client->transcribeViaBatch(clip(), QStringLiteral("s"), std::nullopt, given)).transcript,
              QStringLiteral("given session"));
    EXPECT_EQ(signInState->refreshes, 1);
}

// The storage refusing the upload (an unknown slot, or a signature that does not match) is no
// refusal of the user's credentials, which the upload does not carry: it stays a storage error.
TEST_F(BatchRecognitionTest, AFailedUploadStopsBeforeTheBatchRequest)
{
    devservice::DevServiceState::UploadSlot slot{QStringLiteral("batch/audio/none.wav"), "PUT", "audio/wav",
                                                 QStringLiteral("right"), QDateTime::currentDateTimeUtc().addSecs(900)};
    const QString expires = QString::number(slot.expiresAt.toSecsSinceEpoch());
    const QString badSignature = service().state().addUploadSlot(slot) + QStringLiteral("?expires=") + expires
        + QStringLiteral("&signature=wrong");
    struct Case
    {
        const char *name;
        QString slot;
        QString status;
    };
    for (const Case &c : {Case{"unknown slot", QStringLiteral("unknown-slot"), QStringLiteral("404")},
                          Case{"wrong signature", badSignature, QStringLiteral("403")}}) {
        SCOPED_TRACE(c.name);
        DevResponse presigned = DevResponse::envelope(QJsonObject{
            {QStringLiteral("method"), QStringLiteral("PUT")},
            {QStringLiteral("url"), url(QStringLiteral("/storage/objects/")).toString() + c.slot},
            {QStringLiteral("objectPath"), QStringLiteral("batch/audio/none.wav")},
            {QStringLiteral("expireAt"), QStringLiteral("2099-01-01T00:00:00Z")},
        });
        service().scriptNext("POST", presignPath, presigned);
        const ASRError error = batchError();
        EXPECT_EQ(error.kind(), ASRError::Kind::Backend);
        EXPECT_EQ(error.backendCode(), c.status);
    }
    EXPECT_EQ(received(batchPath), 0);
}

// The route itself: what it refuses before it answers.
TEST_F(BatchRecognitionTest, TheRouteChecksTheBodyAndTheStoredObject)
{
    const QJsonObject valid{{QStringLiteral("session_id"), QStringLiteral("s")},
                            {QStringLiteral("device_id"), deviceID},
                            {QStringLiteral("audio_object_path"), QStringLiteral("batch/audio/missing.wav")},
                            {QStringLiteral("duration_seconds"), 1.5},
                            {QStringLiteral("model"), QStringLiteral("m")}};
    QJsonObject withoutModel = valid;
    withoutModel.remove(QStringLiteral("model"));
    QJsonObject textDuration = valid;
    textDuration.insert(QStringLiteral("duration_seconds"), QStringLiteral("1.5"));
    struct Case
    {
        const char *name;
        QJsonObject body;
        qint64 code;
    };
    for (const Case &c : {Case{"unknown object", valid, 404}, Case{"missing model", withoutModel, 400},
                          Case{"duration as text", textDuration, 400}}) {
        SCOPED_TRACE(c.name);
        HTTPAPIRequest request(AppDomainKey::asrApiKey, batchPath, OrvHTTPMethod::post(), c.body,
                               AppJSONDecoderStrategy::useDefaultKeys);
        EXPECT_EQ(expectError<AppHttpServiceError>(call(std::move(request))).serviceCode(), c.code);
    }
}

} // namespace
