#include "tests/speech/StreamingFixture.h"

#include "async/Error.h"
#include "speech/ASRErrorMapping.h"
#include "speech/ASRInstructionAction.h"
#include "speech/ASRStreamingHandshakeError.h"
#include "tests/services/SystemProxy.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/ExpectError.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::runTask;
using testsupport::waitFor;

namespace {

QJsonObject dataOf(const QJsonObject &frame)
{
    return frame.value(QStringLiteral("data")).toObject();
}

// The data of a frame without its time stamp, after checking that it is an integer.
QJsonObject withoutTimeStamp(QJsonObject data, const QString &key)
{
    const QJsonValue stamp = data.take(key);
    EXPECT_TRUE(stamp.isDouble() && stamp.toDouble() == double(stamp.toInteger())) << key.toStdString();
    return data;
}

QJsonObject message(const QString &type, const QJsonObject &data)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("data"), data}};
}

QString finalTranscripts(const QList<ASRStreamingFinalMessage> &finals)
{
    QStringList texts;
    for (const auto &final : finals)
        texts.append(final.transcript);
    return texts.join(QLatin1Char('|'));
}

} // namespace

TEST_F(StreamingTest, ADictationSendsItsMessagesInOrderAndGetsPartialsAndItsFinal)
{
    LogCapture logs;
    script().setPartials({QStringLiteral("你"), QStringLiteral("你好")});
    const QJsonObject polish{{QStringLiteral("status"), QStringLiteral("completed")},
                             {QStringLiteral("text"), QStringLiteral("你好，世界。")}};
    const QJsonObject task{{QStringLiteral("status"), QStringLiteral("skipped")}};
    script().scriptAnswer(Script::Answer::final(QStringLiteral("你好世界"),
                                                {{QStringLiteral("polish"), polish},
                                                 {QStringLiteral("task"), task},
                                                 {QStringLiteral("audio_url"), QStringLiteral("https://a/1.wav")}}));
    ASRInstructionAction action;
    action.type = QStringLiteral("polish");
    action.personaID = QStringLiteral("p-1");
    action.personaInstruction = QStringLiteral("Keep it short");
    const auto client = makeClient();
    const auto handle = start(client, QJsonDocument(action.toJson()).toJson(), QStringLiteral("new_user_guide"));

    ASRStreamingContextPayload first;
    first.appName = QStringLiteral("Editor");
    first.windowTitle = QStringLiteral("Draft of a letter");
    ASRStreamingContextPayload second;
    second.appName = QStringLiteral("Another editor");
    second.clipboardText = QStringLiteral("copied words");
    QByteArray audio;
    for (int i = 0; i < 3; ++i) {
        const QByteArray chunk(640 + i, char('a' + i));
        audio += chunk;
        handle->sendChunk(chunk);
        if (i == 0)
            handle->updateContext(first);
        if (i == 1)
            handle->updateContext(second);
    }
    runTask(handle->finish(true, QStringLiteral("released")));
    ASSERT_TRUE(waitFor([this] { return events.finals.size() == 1; }));
    ASSERT_TRUE(waitForFrames(QStringLiteral("final_ack"), 1));

    const auto stream = connection();
    EXPECT_EQ(stream->authorization, QStringLiteral("Bearer ") + authSession.accessToken);
    EXPECT_EQ(stream->handshake.rawHeader("X-TM"), "mac");
    EXPECT_EQ(stream->handshake.rawHeader("Accept-Language"), "zh-CN");
    EXPECT_EQ(stream->types(),
              (QStringList{"config", "instruction", "audio_frame", "config", "audio_frame", "config", "audio_frame", "end",
                           "final_ack"}));
    const auto configs = stream->framesOfType(QStringLiteral("config"));
    EXPECT_EQ(withoutTimeStamp(dataOf(configs[0]), QStringLiteral("sent_at_ms")),
              (QJsonObject{{"sample_rate", 16000},
                           {"format", "pcm_s16le"},
                           {"device_id", deviceID},
                           {"session_id", sessionID},
                           {"mode", "dictation"},
                           {"config_seq", 1},
                           {"onboarding_type", "new_user_guide"}}));
    EXPECT_EQ(dataOf(stream->framesOfType(QStringLiteral("instruction"))[0]), action.toJson());
    EXPECT_EQ(withoutTimeStamp(dataOf(configs[1]), QStringLiteral("sent_at_ms")),
              (QJsonObject{{"config_seq", 2},
                           {"context", QJsonObject{{"app_name", "Editor"}, {"window_title", "Draft of a letter"}}}}));
    EXPECT_EQ(withoutTimeStamp(dataOf(configs[2]), QStringLiteral("sent_at_ms")),
              (QJsonObject{{"config_seq", 3}, {"context", QJsonObject{{"clipboard_text", "copied words"}}}}))
        << "a field already sent is not sent again";
    const QJsonObject end = stream->framesOfType(QStringLiteral("end"))[0];
    EXPECT_TRUE(end.value(QStringLiteral("data")).isObject() && dataOf(end).isEmpty());
    EXPECT_EQ(withoutTimeStamp(dataOf(stream->framesOfType(QStringLiteral("final_ack"))[0]), QStringLiteral("received_at")),
              (QJsonObject{{"session_id", sessionID}}));
    EXPECT_EQ(stream->audio, audio) << "the audio the server decoded is what was sent, in order";

    EXPECT_EQ(events.partials, (QStringList{"你", "你好"}));
    const ASRStreamingFinalMessage &final = events.finals[0];
    EXPECT_EQ(final.sessionID, sessionID);
    EXPECT_EQ(final.transcript, QStringLiteral("你好世界"));
    EXPECT_EQ(final.audioURL, QStringLiteral("https://a/1.wav"));
    EXPECT_EQ(final.polish, polish);
    EXPECT_EQ(final.task, task);
    EXPECT_EQ(events.heartbeats, 1) << "the start counts as a heartbeat";
    EXPECT_EQ(events.heartbeatFailures, 0);
    EXPECT_TRUE(events.errors.isEmpty());
    EXPECT_TRUE(handle->session().isActive()) << "a final does not end the session";

    handle->cancel(QStringLiteral("done"));
    EXPECT_TRUE(waitFor([stream] { return !stream->socket; })) << "the socket is closed";

    const QString logText = logs.allText();
    for (const QString &secret : {authSession.accessToken, QStringLiteral("你好"), QStringLiteral("Draft of a letter"),
                                  QStringLiteral("copied words"), QStringLiteral("Keep it short")})
        EXPECT_FALSE(logText.contains(secret)) << "the log shows " << secret.toStdString();
    EXPECT_TRUE(logText.contains(QStringLiteral("WS final received session=%1 text_len=4").arg(sessionID)))
        << logText.toStdString();
    EXPECT_TRUE(logText.contains(QStringLiteral("reason=done")));
}

TEST_F(StreamingTest, FinalsAndErrorsAfterTheEnd)
{
    const QString other = QStringLiteral("another-session");
    const auto final = [](const QString &text, QJsonObject extra = {}) {
        extra.insert(QStringLiteral("text"), text);
        return message(QStringLiteral("final"), extra);
    };
    struct Case
    {
        const char *name;
        QList<QJsonObject> messages;
        QString finals;
        QList<ASRStreamingServerError> errors;
        qsizetype acknowledgements;
        bool activeAfter;
    };
    const Case cases[] = {
        {"a final for another session is acknowledged but not delivered",
         {final(QStringLiteral("theirs"), {{"session_id", other}}), final(QStringLiteral("mine"))},
         "mine",
         {},
         2,
         true},
        {"a repeated final is delivered once", {final(QStringLiteral("one")), final(QStringLiteral("two"))}, "one", {}, 2, true},
        {"a # placeholder is no transcript", {final(QStringLiteral(" # "))}, "", {}, 1, true},
        {"blanks around a transcript stay", {final(QStringLiteral(" hi "))}, " hi ", {}, 1, true},
        {"an empty final with an error code reports the error",
         {final(QString(), {{"error_code", "+12"}, {"error_message", " busy "}}), final(QStringLiteral("late"))},
         "",
         {{sessionID, QStringLiteral("12"), QStringLiteral("busy")}},
         2,
         true},
        {"an error message ends the session",
         {message(QStringLiteral("error"), {{"code", 42.9}, {"msg", "overloaded"}, {"detail", "queue full"}})},
         "",
         {{sessionID, QStringLiteral("42"), QStringLiteral("overloaded")}},
         0,
         false},
        {"an error for another session changes nothing",
         {message(QStringLiteral("error"), {{"session_id", other}, {"code", 1}}), final(QStringLiteral("mine"))},
         "mine",
         {},
         1,
         true},
    };
    const auto client = makeClient();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events = {};
        script().scriptAnswer(Script::Answer{c.messages});
        const auto handle = start(client);
        runTask(handle->finish(true, QStringLiteral("released")));
        const auto stream = connection();
        if (c.activeAfter)
            ASSERT_TRUE(waitForFrames(QStringLiteral("final_ack"), c.acknowledgements));
        else
            ASSERT_TRUE(waitFor([&handle] { return !handle->session().isActive(); }));
        testsupport::flushPostedEvents();
        EXPECT_EQ(finalTranscripts(events.finals), c.finals);
        EXPECT_EQ(events.errors, c.errors);
        EXPECT_EQ(stream->framesOfType(QStringLiteral("final_ack")).size(), c.acknowledgements);
        EXPECT_EQ(handle->session().isActive(), c.activeAfter);
        EXPECT_EQ(events.heartbeatFailures, 0);
        if (!c.activeAfter) {
            EXPECT_TRUE(waitFor([stream] { return !stream->socket; })) << "the session closed its socket";
        }
        handle->cancel(QStringLiteral("next"));
    }
}

// An owner that closes the session from the callback of a final (one carrying an error, or a
// delivered one) still has that final acknowledged, before the socket closes.
TEST_F(StreamingTest, AFinalIsAcknowledgedWhenItsOwnerClosesTheSessionFromItsCallback)
{
    struct Case
    {
        const char *name;
        QJsonObject data;
    };
    const Case cases[] = {
        {"final carrying an error",
         {{QStringLiteral("text"), QString()}, {QStringLiteral("error_code"), 500}, {QStringLiteral("error_message"), "boom"}}},
        {"delivered final", {{QStringLiteral("text"), QStringLiteral("words")}}},
    };
    const auto client = makeClient();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script().scriptAnswer(Script::Answer{{message(QStringLiteral("final"), c.data)}});
        // The callbacks reach the handle through this slot, emptied at the end of the case.
        const auto handle = std::make_shared<std::shared_ptr<ASRStreamingPreviewHandle>>();
        const auto closeSession = [handle] {
            if (*handle)
                (*handle)->cancel(QStringLiteral("owner_closed"));
        };
        *handle = runTask(client.startPreview(
            sessionID, authSession, deviceID, std::nullopt, std::nullopt, [](const QString &) {},
            [closeSession](const ASRStreamingFinalMessage &) { closeSession(); }, [](const QDateTime &) {},
            [closeSession](const ASRStreamingServerError &) { closeSession(); }, [] {}));
        runTask((*handle)->finish(true, QStringLiteral("released")));
        const auto stream = connection();

        ASSERT_TRUE(waitFor([stream] { return !stream->socket; })) << "the owner closed the session";
        EXPECT_EQ(stream->framesOfType(QStringLiteral("final_ack")).size(), 1);
        EXPECT_EQ(stream->types().constLast(), QStringLiteral("final_ack"));
        handle->reset();
    }
}

TEST_F(StreamingTest, ASocketDroppedBeforeTheFinalIsALostConnectionButNotAfterIt)
{
    const auto client = makeClient();
    script().scriptAnswer(Script::Answer::drop());
    const auto dropped = start(client);
    runTask(dropped->finish(true, QStringLiteral("released")));
    ASSERT_TRUE(waitFor([this] { return events.heartbeatFailures == 1; }));
    EXPECT_FALSE(dropped->session().isActive());
    dropped->sendChunk(QByteArray(10, 'x'));
    testsupport::flushPostedEvents();
    EXPECT_EQ(connection()->framesOfType(QStringLiteral("audio_frame")).size(), 0) << "nothing is sent after the end";

    events = {};
    const auto finished = start(client);
    runTask(finished->finish(true, QStringLiteral("released")));
    ASSERT_TRUE(waitForFrames(QStringLiteral("final_ack"), 1));
    const auto stream = connection();
    stream->socket->abort();
    ASSERT_TRUE(waitFor([stream] { return !stream->socket; }));
    testsupport::flushPostedEvents();
    EXPECT_EQ(events.finals.size(), 1);
    EXPECT_EQ(events.heartbeatFailures, 0) << "after the final a closed socket is no lost connection";
}

TEST_F(StreamingTest, PingsAreAnsweredWithHeartbeatsUntilTheServerStopsReading)
{
    const auto client = makeClient({std::chrono::milliseconds(20), std::chrono::milliseconds(10)});
    const auto handle = start(client);
    ASSERT_TRUE(waitFor([this] { return events.heartbeats >= 4; })) << "a ping follows each pong";
    script().setAnswersPings(false);
    const int before = events.heartbeats;
    script().setAnswersPings(true);
    EXPECT_TRUE(waitFor([this, before] { return events.heartbeats > before; })) << "the unanswered ping is answered late";
    EXPECT_EQ(events.heartbeatFailures, 0);
    EXPECT_TRUE(handle->session().isActive());
}

TEST_F(StreamingTest, AStartThatCannotConnectIsTriedThreeTimes)
{
    setBaseURL(std::nullopt);
    LogCapture logs;
    const auto client = makeClient();
    const auto error = expectError<async::Error>(client.startPreview(
        sessionID, authSession, deviceID, std::nullopt, std::nullopt, [](const QString &) {},
        [](const ASRStreamingFinalMessage &) {}, [](const QDateTime &) {}, [](const ASRStreamingServerError &) {}, [] {}));
    EXPECT_EQ(error.domain(), QStringLiteral("ASRStreamingPreviewSession"));
    EXPECT_EQ(error.code(), -1);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Invalid streaming URL"));
    const QString text = logs.allText();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_TRUE(
            text.contains(QStringLiteral("Streaming preview connect failed attempt %1/3: Invalid streaming URL").arg(attempt)));
        EXPECT_TRUE(text.contains(QStringLiteral("reason=start_preview_attempt_failed_%1").arg(attempt)));
    }
}

TEST_F(StreamingTest, AnInstructionThatIsNoJsonDocumentFailsTheStart)
{
    const auto client = makeClient();
    for (const QByteArray &instruction : {QByteArray("not json"), QByteArray("\"a string\"")}) {
        SCOPED_TRACE(instruction.toStdString());
        const auto connectionsBefore = script().connections().size();
        EXPECT_THROW(start(client, instruction), async::Error);
        ASSERT_EQ(script().connections().size(), connectionsBefore + 3);
        for (std::size_t i = connectionsBefore; i < script().connections().size(); ++i) {
            const auto stream = script().connections()[i];
            EXPECT_TRUE(waitFor([stream] { return !stream->socket; })) << "the failed attempt closed its socket";
            EXPECT_EQ(stream->types(), QStringList{"config"}) << "no instruction, and no audio, went out";
        }
    }
    EXPECT_EQ(events.heartbeatFailures, 0);
}

// The service refuses the upgrade for a token it does not accept (one a restart of the service
// forgot, or one that expired) with 401: every attempt fails with that status, nothing reached the
// recogniser, and the failure reads as refused credentials.
TEST_F(StreamingTest, AnUpgradeRefusedForItsTokenFailsTheStartWithItsStatus)
{
    struct Case
    {
        const char *name;
        std::function<void(devservice::DevServiceState &, const QString &accessToken)> invalidate;
    };
    const Case cases[] = {
        {"forgotten", [](devservice::DevServiceState &state, const QString &) { state.forgetUser(QStringLiteral("user-1")); }},
        {"expired", [](devservice::DevServiceState &state, const QString &token) { state.expireAccessToken(token); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        authSession.accessToken = service().state().signIn(authSession.userID).accessToken;
        c.invalidate(service().state(), authSession.accessToken);
        LogCapture logs;
        const auto client = makeClient();
        std::optional<int> status;
        std::optional<ASRError::Kind> mapped;
        try {
            start(client);
        } catch (const ASRStreamingHandshakeError &error) {
            status = error.httpStatus();
            mapped = ASRErrorMapping::mapError(std::current_exception(), ASRFailureSource::Websocket,
                                               RodaLogger(QStringLiteral("asr")))
                         .kind();
        }
        EXPECT_EQ(status, 401);
        EXPECT_EQ(mapped, ASRError::Kind::Unauthorized);
        EXPECT_TRUE(logs.allText().contains(QStringLiteral("Streaming preview connect failed attempt 3/3")));
        EXPECT_TRUE(script().connections().empty()) << "no socket was opened";
        EXPECT_EQ(events.heartbeats, 0);
        EXPECT_EQ(events.heartbeatFailures, 0);
    }
}

TEST_F(StreamingTest, ASessionSendsNothingOutsideItsLifeAndEndsWithTheReasonItIsGiven)
{
    LogCapture logs;
    ASRStreamingPreviewSession session(
        NetworkSessionFactory::followingSharedSelector(), RodaLogger(QStringLiteral("asr")), [](const QString &) {},
        [](const ASRStreamingFinalMessage &) {}, [](const QDateTime &) {}, [](const ASRStreamingServerError &) {}, [] {});
    session.sendChunk(QByteArray("early"));
    session.cancel(QStringLiteral("idle"));
    EXPECT_TRUE(
        logs.allText().contains(QStringLiteral("Streaming session cancel session= hasFinal=false lastConfigSeq=0 reason=idle")));

    runTask(session.start(sessionID, QStringLiteral("Bearer ") + authSession.accessToken, deviceID, 16000, std::nullopt,
                          std::nullopt));
    runTask(session.start(sessionID, QStringLiteral("Bearer ") + authSession.accessToken, deviceID, 16000, std::nullopt,
                          std::nullopt));
    EXPECT_EQ(script().connections().size(), 1u) << "a second start is a no-op";
    ASSERT_TRUE(waitForFrames(QStringLiteral("config"), 1));
    session.finish(false, QStringLiteral("user_cancel"));
    session.finish(true, QStringLiteral("again"));
    session.sendChunk(QByteArray("late"));
    const auto stream = connection();
    ASSERT_TRUE(waitFor([stream] { return !stream->socket; }));
    EXPECT_EQ(stream->types(), QStringList{"config"}) << "no audio before the start or after the end";
    const QString text = logs.allText();
    EXPECT_TRUE(text.contains(QStringLiteral("lastConfigSeq=1 reason=finish_without_end_user_cancel")));
    EXPECT_TRUE(text.contains(QStringLiteral("reason=finish_inactive_again")));
}

TEST_F(StreamingTest, AFailedFirstAttemptIsClosedAndLoggedAndASecondOneServes)
{
    // The first attempt goes through a proxy that refuses connections; the second goes direct.
    TestEnvironment environment;
    const testsupport::ClosedPort closed;
    useSystemProxy(environment, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.port())));
    int attempts = 0;
    const ASRStreamingPreviewClient client(
        [&attempts] {
            const NetworkMode mode = ++attempts == 1 ? NetworkMode::proxy : NetworkMode::direct;
            return NetworkSessionFactory(nullptr, [mode] { return mode; });
        },
        RodaLogger(QStringLiteral("asr")), fastTiming());
    LogCapture logs;

    const auto handle = start(client);

    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(script().connections().size(), 1u);
    EXPECT_TRUE(handle->session().isActive());
    EXPECT_EQ(events.heartbeats, 1) << "the failed attempt never opened its socket";
    const QString text = logs.allText();
    EXPECT_TRUE(text.contains(QStringLiteral("Streaming preview connect failed attempt 1/3: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("reason=start_preview_attempt_failed_1")));
    EXPECT_FALSE(text.contains(QStringLiteral("attempt 2/3")));
}
