#include "services/TranscribeHistoryService.h"
#include "services/UsageStatsService.h"
#include "tests/services/RequestLayerFixture.h"
#include "tools/dev-service/BatchRecognitionScript.h"
#include "tools/dev-service/RecognitionStreamScript.h"

#include "services/AppDomainKey.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QWebSocket>

using devservice::BatchRecognitionAnswer;
using devservice::BatchRecognitionScript;
using devservice::RecognitionStreamScript;
using testsupport::runTask;

namespace {

const QString streamer = QStringLiteral("101");
const QString uploader = QStringLiteral("202");

QString frame(const char *type, const QJsonObject &data)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"type", type}, {"data", data}}).toJson(QJsonDocument::Compact));
}

} // namespace

// Finished recognitions, streamed or of a stored clip, join their own user's history and totals.
class HistoryFeedTest : public RequestLayerTest
{
protected:
    // One streamed dictation of one second as `user`, finished with `text`.
    void streamAs(const QString &user, const QString &sessionID, const QString &text)
    {
        const devservice::DevServiceState::Tokens tokens = service().state().signIn(user);
        service().state().recognitionStream().scriptAnswer(RecognitionStreamScript::Answer::final(text));
        QNetworkRequest request(service().webSocketUrl(QStringLiteral("/agent-asr/ws-std")));
        request.setRawHeader("Authorization", "Bearer " + tokens.accessToken.toUtf8());
        QWebSocket socket;
        QStringList received;
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [&](const QString &message) { received.append(message); });
        socket.open(request);
        ASSERT_TRUE(testsupport::waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.sendTextMessage(
            frame("config", {{"session_id", sessionID}, {"device_id", "dev-1"}, {"sample_rate", 16000}, {"config_seq", 1}}));
        socket.sendTextMessage(frame("audio_frame", {{"data", QString::fromLatin1(QByteArray(32000, '\0').toBase64())}}));
        socket.sendTextMessage(frame("end", {}));
        ASSERT_TRUE(testsupport::waitFor([&] { return received.join(u'\n').contains(QStringLiteral("\"final\"")); }));
    }

    // One recognition of a stored clip of 2.5 s as `user`, answered with `text`.
    void recognizeClipAs(const QString &user, const QString &sessionID, const QString &text)
    {
        session->signIn(service().state(), user);
        const QString objectPath = QStringLiteral("batch/audio/") + sessionID + QStringLiteral(".wav");
        service().state().storeObject(objectPath, {QByteArray("RIFF") + QByteArray(40, '\0'), "audio/wav"});
        BatchRecognitionScript::of(service()).scriptNext(BatchRecognitionAnswer::transcript(text));
        const QJsonObject body{{"session_id", sessionID},
                               {"device_id", "dev-2"},
                               {"audio_object_path", objectPath},
                               {"duration_seconds", 2.5},
                               {"model", "m"}};
        runTask(call(HTTPAPIRequest(AppDomainKey::asrApiKey, QStringLiteral("/agent-asr/proxy/asr-hub/batch"),
                                    OrvHTTPMethod::post(), body, AppJSONDecoderStrategy::useDefaultKeys)));
    }

    QList<TranscribeHistoryService::Item> historyAs(const QString &user)
    {
        session->signIn(service().state(), user);
        return runTask(history.fetchHistory(50, TranscribeHistoryService::Order::Descending, std::nullopt)).items;
    }

    UsageStatsService::Stats statsAs(const QString &user)
    {
        session->signIn(service().state(), user);
        return runTask(stats.fetchStats());
    }

    TranscribeHistoryService history{RodaLogger(QStringLiteral("usage.history"))};
    UsageStatsService stats{RodaLogger(QStringLiteral("usage.dashboard"))};
};

TEST_F(HistoryFeedTest, EachUserSeesOnlyTheirOwnDictations)
{
    streamAs(streamer, QStringLiteral("stream-1"), QStringLiteral("streamed words"));
    recognizeClipAs(uploader, QStringLiteral("clip-1"), QStringLiteral("clip words"));

    const QList<TranscribeHistoryService::Item> streamed = historyAs(streamer);
    ASSERT_EQ(streamed.size(), 1);
    EXPECT_EQ(streamed[0].sessionID, QStringLiteral("stream-1"));
    EXPECT_EQ(streamed[0].transcriptText, QStringLiteral("streamed words"));
    EXPECT_EQ(streamed[0].deviceID, QStringLiteral("dev-1"));
    EXPECT_EQ(streamed[0].userID, 101u);
    ASSERT_TRUE(streamed[0].metadata.file);
    EXPECT_TRUE(streamed[0].metadata.file->isInline);
    EXPECT_EQ(streamed[0].metadata.file->durationSeconds, 1.0);

    const QList<TranscribeHistoryService::Item> clips = historyAs(uploader);
    ASSERT_EQ(clips.size(), 1);
    EXPECT_EQ(clips[0].sessionID, QStringLiteral("clip-1"));
    EXPECT_EQ(clips[0].transcriptText, QStringLiteral("clip words"));
    ASSERT_TRUE(clips[0].metadata.file);
    EXPECT_FALSE(clips[0].metadata.file->isInline);
    EXPECT_EQ(clips[0].metadata.file->durationSeconds, 2.5);

    EXPECT_EQ(statsAs(streamer), (UsageStatsService::Stats{1, 2, 14, 1.0, streamed[0].updatedAt}));
    EXPECT_EQ(statsAs(uploader).totalSessions, 1);
}
