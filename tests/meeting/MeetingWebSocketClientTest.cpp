#include "meeting/MeetingWebSocketClient.h"

#include "orv/OrvDomainManager.h"
#include "services/AppDomainKey.h"
#include "services/NetworkSelector.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"
#include "tools/dev-service/MeetingStreamScript.h"

#include <QDateTime>
#include <QPointer>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>

using testsupport::runTask;
using testsupport::waitFor;
using Event = MeetingWebSocketClient::Event;
using Kind = MeetingWebSocketClient::Event::Kind;
using Script = devservice::MeetingStreamScript;

namespace {

const QString socketLogCategory = QStringLiteral("com.kesto.agent.meeting.ws");

void setBaseURL(const std::optional<QString> &base)
{
    OrvDomainManager::resetSharedForTesting();
    OrvDomainManager &domains = OrvDomainManager::shared();
    OrvDomainManager::DomainTable table;
    if (base)
        table.insert(AppDomainKey::asrApiKey, *base);
    domains.registerEnvironment(domains.currentEnvironment(), table, OrvDomainManager::MergeStrategy::Replace);
}

QJsonObject dataOf(const QJsonObject &frame)
{
    return frame.value(QStringLiteral("data")).toObject();
}

QJsonObject message(const QString &type, const QJsonObject &data)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("data"), data}};
}

// A client whose route reports are recorded instead of going to the program's selector, and whose
// send-failure handling a test can reach with any error kind.
class RecordingClient : public MeetingWebSocketClient
{
public:
    using MeetingWebSocketClient::MeetingWebSocketClient;
    using MeetingWebSocketClient::sendFailed;

    struct Report
    {
        QAbstractSocket::SocketError error;
        QString description;
        QString source;
    };
    QList<Report> reports;

protected:
    void reportRouteFailure(QAbstractSocket::SocketError error, const QString &description, const QString &source) override
    {
        reports.append({error, description, source});
    }
};

} // namespace

class MeetingWebSocketClientTest : public DevServiceTest
{
protected:
    void SetUp() override
    {
        DevServiceTest::SetUp();
        setBaseURL(service().baseUrl().toString(QUrl::StripTrailingSlash));
        accessToken = service().state().signIn(QStringLiteral("user-1")).accessToken;
        client = std::make_unique<RecordingClient>(NetworkSessionFactory::followingSharedSelector());
        client->onEvent = [this](const Event &event) { events.append(event); };
    }

    void TearDown() override
    {
        client.reset();
        testsupport::flushPostedEvents();
        OrvDomainManager::resetSharedForTesting();
        DevServiceTest::TearDown();
    }

    Script &script() { return service().state().meetingStream(); }
    std::shared_ptr<Script::Connection> connection() { return script().lastConnection(); }

    void open(const QString &token) { runTask(client->open(sessionID, token)); }

    QList<Event> eventsOf(Kind kind) const
    {
        QList<Event> matching;
        for (const Event &event : events) {
            if (event.kind == kind)
                matching.append(event);
        }
        return matching;
    }

    [[nodiscard]] bool waitForFrames(const QString &type, qsizetype count)
    {
        return waitFor([this, type, count] { return connection() && connection()->framesOfType(type).size() >= count; });
    }

    QString sessionID = QStringLiteral("meeting-local-1");
    QString accessToken;
    std::unique_ptr<RecordingClient> client;
    QList<Event> events;
};

TEST(MeetingWebSocketClientURLTest, TheStreamLiesOnTheServiceBaseWithTheWebSocketScheme)
{
    struct Case
    {
        std::optional<QString> base;
        std::optional<QString> expected;
    };
    for (const Case &c : {Case{"http://127.0.0.1:8765", "ws://127.0.0.1:8765/agent-asr/meeting/stream?session_id=s-1"},
                          Case{"https://asr.example/agent-asr", "wss://asr.example/agent-asr/meeting/stream?session_id=s-1"},
                          Case{"wss://asr.example", "wss://asr.example/agent-asr/meeting/stream?session_id=s-1"},
                          Case{"not a url", std::nullopt}, Case{std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.base.value_or(QStringLiteral("<none>")).toStdString());
        const std::optional<QUrl> url = MeetingWebSocketClient::streamURL(c.base, QStringLiteral("s-1"));
        EXPECT_EQ(url ? std::optional(url->toString()) : std::nullopt, c.expected);
    }
}

TEST_F(MeetingWebSocketClientTest, AnOpeningWithoutAValidTokenIsRefused)
{
    const QString expired = service().state().signIn(QStringLiteral("user-2")).accessToken;
    service().state().expireAccessToken(expired);
    for (const QString &token : {QString(), QStringLiteral("unknown-token"), expired}) {
        SCOPED_TRACE(token.toStdString());
        events.clear();
        open(token);

        EXPECT_FALSE(client->isConnected());
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].kind, Kind::failure);
        EXPECT_EQ(events[0].text, QStringLiteral("unauthorized"));
        ASSERT_TRUE(connection());
        EXPECT_FALSE(connection()->authorized);
        EXPECT_EQ(connection()->authorization, (QStringLiteral("Bearer ") + token).trimmed());

        for (const RecordingClient::Report &report : client->reports)
            EXPECT_FALSE(NetworkSelector::isRouteFailure(report.error)) << "a refusal says nothing about the route";

        runTask(client->sendStop());
        EXPECT_TRUE(connection()->frames.isEmpty());
    }
    EXPECT_EQ(script().connections().size(), 3u) << "every attempt reached the server";
}

TEST_F(MeetingWebSocketClientTest, ReadyCarriesTheServersChunkPermissionAndSessionID)
{
    struct Case
    {
        const char *name;
        bool chunkEnabled;
        std::optional<QString> backendID;
        QString expectedID;
    };
    for (const Case &c : {Case{"defaults", false, std::nullopt, sessionID},
                          Case{"uploads and an id of the server's", true, QStringLiteral("backend-9"), "backend-9"}}) {
        SCOPED_TRACE(c.name);
        script().setChunkEnabled(c.chunkEnabled);
        script().setBackendSessionID(c.backendID);
        events.clear();
        client->close();
        open(accessToken);

        ASSERT_TRUE(client->isConnected()) << "open completes once the server accepted the session";
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].kind, Kind::ready);
        EXPECT_EQ(events[0].ready.chunkEnabled, c.chunkEnabled);
        EXPECT_EQ(events[0].ready.sessionId, c.expectedID);
        EXPECT_TRUE(connection()->authorized);
        EXPECT_EQ(connection()->userID, QStringLiteral("user-1"));
        EXPECT_EQ(connection()->sessionID, sessionID);
    }
}

TEST_F(MeetingWebSocketClientTest, PartialsAndTheFirstFinalBecomeEvents)
{
    script().setPartials({QStringLiteral("大家好"), QStringLiteral("大家好，今天")});
    const QJsonObject final{{"final_text", "大家好，今天开会。"},
                            {"transcript_text", " 大家好 今天开会 \n"},
                            {"transcript_path", "meetings/u/t.txt"},
                            {"audio_path", "meetings/u/a.wav"},
                            {"duration", 12.5}};
    // A repeated final, then a partial that shows both finals have arrived.
    Script::Answer answer = Script::Answer::final(final);
    answer.messages.append(message(QStringLiteral("final"), {{"final_text", "again"}}));
    answer.messages.append(message(QStringLiteral("partial"), {{"text", "late"}}));
    script().scriptAnswer(answer);
    open(accessToken);

    runTask(client->sendAudioFrame(QByteArray(320, '\1')));
    runTask(client->sendChunkUploaded(QStringLiteral("meetings/u/00001.pcm"), 1, 2.0));
    EXPECT_FALSE(client->didReceiveFinal());
    runTask(client->sendStop());
    ASSERT_TRUE(waitFor([this] { return eventsOf(Kind::partial).size() == 3; }));

    QStringList partials;
    for (const Event &event : eventsOf(Kind::partial))
        partials.append(event.text);
    EXPECT_EQ(partials, (QStringList{"大家好", "大家好，今天", "late"}));
    const QList<Event> finals = eventsOf(Kind::final);
    ASSERT_EQ(finals.size(), 1);
    const MeetingWebSocketClient::FinalPayload &payload = finals[0].finalPayload;
    EXPECT_EQ(payload.finalText, QStringLiteral("大家好，今天开会。"));
    EXPECT_EQ(payload.transcriptText, QStringLiteral(" 大家好 今天开会 \n"));
    EXPECT_EQ(payload.transcriptPath, QStringLiteral("meetings/u/t.txt"));
    EXPECT_EQ(payload.audioPath, QStringLiteral("meetings/u/a.wav"));
    EXPECT_EQ(payload.duration, 12.5);
    EXPECT_TRUE(client->didReceiveFinal());
    EXPECT_TRUE(eventsOf(Kind::failure).isEmpty());
}

TEST_F(MeetingWebSocketClientTest, AFinalWithOnlyItsTextLeavesTheRestAbsent)
{
    script().scriptAnswer(Script::Answer::final({{"final_text", "短"}}));
    open(accessToken);
    runTask(client->sendStop());
    ASSERT_TRUE(waitFor([this] { return !eventsOf(Kind::final).isEmpty(); }));

    const MeetingWebSocketClient::FinalPayload payload = eventsOf(Kind::final)[0].finalPayload;
    EXPECT_EQ(payload.finalText, QStringLiteral("短"));
    EXPECT_EQ(payload.transcriptText, std::nullopt);
    EXPECT_EQ(payload.transcriptPath, std::nullopt);
    EXPECT_EQ(payload.audioPath, std::nullopt);
    EXPECT_EQ(payload.duration, std::nullopt);
}

TEST_F(MeetingWebSocketClientTest, EachSendReachesTheServerInItsWireFormAndIsLogged)
{
    LogCapture logs;
    open(accessToken);
    const QByteArray audio = QByteArray::fromHex("00ff7f80fe01");
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    runTask(client->sendAudioFrame(audio));
    runTask(client->sendChunkUploaded(QStringLiteral("meetings/u/00007.pcm"), 7, 2.0));
    runTask(client->sendStop());
    runTask(client->sendFinalAck(QStringLiteral("backend-9")));
    runTask(client->sendMessage(QStringLiteral("custom"), {{"key", "value"}}));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(waitForFrames(QStringLiteral("custom"), 1));

    const auto stream = connection();
    EXPECT_EQ(stream->types(), (QStringList{"audio_frame", "chunk_uploaded", "end", "final_ack", "custom"}));
    EXPECT_EQ(dataOf(stream->frames[0]), (QJsonObject{{"data", QString::fromLatin1(audio.toBase64())}}));
    EXPECT_EQ(stream->audio, audio);
    EXPECT_EQ(dataOf(stream->frames[1]),
              (QJsonObject{{"object_path", "meetings/u/00007.pcm"}, {"sequence", 7}, {"duration", 2.0}}));
    EXPECT_TRUE(stream->frames[2].value(QStringLiteral("data")).isObject());
    EXPECT_TRUE(dataOf(stream->frames[2]).isEmpty());
    QJsonObject ack = dataOf(stream->frames[3]);
    const QJsonValue receivedAt = ack.take(QStringLiteral("received_at"));
    EXPECT_EQ(ack, (QJsonObject{{"session_id", "backend-9"}}));
    ASSERT_TRUE(receivedAt.isDouble());
    EXPECT_EQ(receivedAt.toDouble(), double(receivedAt.toInteger())) << "whole milliseconds";
    EXPECT_GE(receivedAt.toInteger(), before);
    EXPECT_LE(receivedAt.toInteger(), after);
    EXPECT_EQ(dataOf(stream->frames[4]), (QJsonObject{{"key", "value"}}));

    const QString text = logs.messages(socketLogCategory).join(QLatin1Char('\n'));
    for (const char *line :
         {"Meeting WS send audio_frame bytes=6", "Meeting WS message sent type=audio_frame",
          "Meeting WS send chunk_uploaded sequence=7 path=meetings/u/00007.pcm", "Meeting WS message sent type=chunk_uploaded",
          "Meeting WS send end", "Meeting WS message sent type=end", "Meeting WS send final_ack session=backend-9",
          "Meeting WS message sent type=final_ack", "Meeting WS message sent type=custom"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(events.size() == 1 && events[0].kind == Kind::ready) << "sending raises no event";
}

TEST_F(MeetingWebSocketClientTest, SendingBeforeOpeningAndAfterClosingIsASilentNoOp)
{
    LogCapture logs;
    runTask(client->sendStop());
    runTask(client->sendAudioFrame(QByteArray(10, 'a')));
    EXPECT_TRUE(script().connections().empty());

    open(accessToken);
    QPointer<QWebSocket> serverSide = connection()->socket;
    ASSERT_TRUE(serverSide);
    std::optional<QWebSocketProtocol::CloseCode> closeCode;
    QObject::connect(serverSide, &QWebSocket::disconnected, [&closeCode, serverSide] { closeCode = serverSide->closeCode(); });
    client->close();
    client->close();
    EXPECT_FALSE(client->isConnected());
    runTask(client->sendStop());
    runTask(client->sendChunkUploaded(QStringLiteral("p"), 1, 1.0));
    ASSERT_TRUE(waitFor([&closeCode] { return closeCode.has_value(); }));

    EXPECT_EQ(*closeCode, QWebSocketProtocol::CloseCodeNormal);
    EXPECT_TRUE(connection()->frames.isEmpty());
    const QStringList lines = logs.messages(socketLogCategory);
    EXPECT_EQ(lines.filter(QStringLiteral("Meeting WS closing")).size(), 1) << "the second close does nothing";
    EXPECT_TRUE(lines.filter(QStringLiteral("message sent")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("send failed")).isEmpty());
    EXPECT_TRUE(events.size() == 1 && events[0].kind == Kind::ready);
}

TEST_F(MeetingWebSocketClientTest, ASendErrorIsReportedUnlessItOnlySaysTheConnectionIsGone)
{
    struct Case
    {
        QAbstractSocket::SocketError error;
        bool reported;
    };
    for (const Case &c :
         {Case{QAbstractSocket::OperationError, false}, Case{QAbstractSocket::RemoteHostClosedError, false},
          Case{QAbstractSocket::NetworkError, false}, Case{QAbstractSocket::ConnectionRefusedError, false},
          Case{QAbstractSocket::SocketTimeoutError, true}, Case{QAbstractSocket::HostNotFoundError, true},
          Case{QAbstractSocket::SslHandshakeFailedError, true}, Case{QAbstractSocket::UnknownSocketError, true}}) {
        SCOPED_TRACE(int(c.error));
        LogCapture logs;
        events.clear();
        client->reports.clear();
        client->sendFailed(QStringLiteral("audio_frame"), c.error, QStringLiteral("the description"));

        const QStringList errorLines = logs.messages(socketLogCategory)
                                           .filter(
                                               QStringLiteral("Meeting WS send failed type=audio_frame error=the description"));
        EXPECT_EQ(MeetingWebSocketClient::isConnectionGone(c.error), !c.reported);
        if (!c.reported) {
            EXPECT_TRUE(events.isEmpty());
            EXPECT_TRUE(client->reports.isEmpty());
            EXPECT_TRUE(errorLines.isEmpty());
            continue;
        }
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].kind, Kind::failure);
        EXPECT_EQ(events[0].text, QStringLiteral("the description"));
        ASSERT_EQ(client->reports.size(), 1);
        EXPECT_EQ(client->reports[0].error, c.error);
        EXPECT_EQ(client->reports[0].source, QStringLiteral("meeting.ws"));
        EXPECT_EQ(errorLines.size(), 1);
    }
}

TEST_F(MeetingWebSocketClientTest, TheServerEndingTheSessionBeforeTheFinalIsAFailure)
{
    struct Case
    {
        const char *name;
        Script::Answer answer;
        std::optional<QString> text;
    };
    for (const Case &c : {Case{"an error message", Script::Answer::error(QStringLiteral("quota exceeded")), "quota exceeded"},
                          Case{"a dropped connection", Script::Answer::drop(), std::nullopt}}) {
        SCOPED_TRACE(c.name);
        events.clear();
        script().scriptAnswer(c.answer);
        open(accessToken);
        runTask(client->sendStop());
        ASSERT_TRUE(waitFor([this] { return !eventsOf(Kind::failure).isEmpty(); }));

        const QList<Event> failures = eventsOf(Kind::failure);
        EXPECT_EQ(failures.size(), 1);
        EXPECT_EQ(failures[0].text, c.text.value_or(failures[0].text));
        EXPECT_FALSE(failures[0].text.isEmpty());
        EXPECT_FALSE(client->didReceiveFinal());
        client->close();
    }
}

TEST_F(MeetingWebSocketClientTest, TheServerClosingAfterTheFinalIsNoFailure)
{
    open(accessToken);
    runTask(client->sendStop());
    ASSERT_TRUE(waitFor([this] { return client->didReceiveFinal(); }));
    service().closeWebSockets(QString::fromLatin1(MeetingWebSocketClient::streamPath));
    ASSERT_TRUE(waitFor([this] { return !client->isConnected(); }));

    testsupport::flushPostedEvents();
    EXPECT_TRUE(eventsOf(Kind::failure).isEmpty());
    EXPECT_TRUE(client->reports.isEmpty());
}

TEST_F(MeetingWebSocketClientTest, AnUnreachableServiceFailsTheOpening)
{
    const testsupport::ClosedPort closed;
    setBaseURL(QStringLiteral("http://127.0.0.1:%1").arg(closed.port()));
    open(accessToken);

    EXPECT_FALSE(client->isConnected());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].kind, Kind::failure);
    ASSERT_EQ(client->reports.size(), 1);
    EXPECT_EQ(client->reports[0].error, QAbstractSocket::ConnectionRefusedError);
    EXPECT_EQ(client->reports[0].source, QStringLiteral("meeting.ws"));
}

TEST_F(MeetingWebSocketClientTest, AServerThatNeverSaysReadyFailsTheOpeningInTime)
{
    script().setGreets(false);
    client->setOpeningTimeout(std::chrono::milliseconds(50));
    open(accessToken);

    EXPECT_FALSE(client->isConnected());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].kind, Kind::failure);
    EXPECT_EQ(events[0].text, QStringLiteral("Meeting socket opening timed out"));
    ASSERT_EQ(client->reports.size(), 1);
    EXPECT_EQ(client->reports[0].error, QAbstractSocket::SocketTimeoutError);
    ASSERT_TRUE(waitFor([this] { return !connection()->socket; })) << "the client let the socket go";
}

TEST_F(MeetingWebSocketClientTest, DestroyingTheClientWhileItOpensEndsTheOpening)
{
    QCoro::Task<void> opening = client->open(sessionID, accessToken);
    client.reset();
    runTask(std::move(opening));
    EXPECT_TRUE(events.isEmpty());
}
