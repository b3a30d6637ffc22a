#include "tests/meeting/MeetingRealtimeFixture.h"
#include "tests/support/LogCapture.h"

#include "core/Localization.h"

#include <QJsonArray>

using devservice::DevResponse;
using testsupport::waitFor;

namespace {

const QString realtimeLogCategory = QStringLiteral("com.kesto.agent.meeting.realtime");

// The bytes of every chunk the controller took from the capture, by its log.
qint64 capturedBytes(const LogCapture &log)
{
    const QString prefix = QStringLiteral("Meeting realtime chunk captured bytes=");
    qint64 total = 0;
    for (const QString &line : log.messages(realtimeLogCategory)) {
        if (const qsizetype at = line.indexOf(prefix); at >= 0)
            total += line.mid(at + prefix.size()).toLongLong();
    }
    return total;
}

} // namespace

// A whole meeting: the socket opened under the signed-in user with the local id, chunks uploaded
// and announced, "end" after the last of them, the final acknowledged with the service's id, the
// stored result merged and the missing summary and notes asked for.
TEST_F(MeetingRealtimeTest, WholeMeetingUploadsChunksAndMergesTheStoredResult)
{
    script().setChunkEnabled(true);
    script().setBackendSessionID(QStringLiteral("srv-1"));
    script().setPartials({QStringLiteral("hello"), QStringLiteral("hello there")});
    script().scriptAnswer(Script::Answer::final(QJsonObject{{QStringLiteral("final_text"), QStringLiteral("from the socket")}}));
    book().scriptResults(QStringLiteral("srv-1"),
                         {ResultStep::done(QJsonObject{
                             {QStringLiteral("final_text"), QStringLiteral("stored transcript")},
                             {QStringLiteral("transcript_path"), QStringLiteral("meetings/srv-1/transcript.txt")},
                             {QStringLiteral("audio_path"), QStringLiteral("meetings/srv-1/audio.pcm")},
                             {QStringLiteral("duration_seconds"), 61.5},
                         })});
    auto controller = makeController(true, true);
    LogCapture log;

    ASSERT_TRUE(startStreaming(*controller));
    EXPECT_EQ(connection()->sessionID, controller->sessionIdentifier());
    EXPECT_TRUE(connection()->authorized);
    play(1.25);
    ASSERT_TRUE(waitForFrames(QStringLiteral("chunk_uploaded"), 2));
    controller->stop();
    ASSERT_TRUE(waitForReport());

    ASSERT_EQ(outcome.completions.size(), 1);
    EXPECT_TRUE(outcome.errors.isEmpty());
    EXPECT_EQ(controller->state(), Controller::State::Completed);
    const Controller::FinalResult &result = outcome.completions.first();
    EXPECT_EQ(result.finalText, QStringLiteral("stored transcript"));
    EXPECT_EQ(result.transcriptPath, QStringLiteral("meetings/srv-1/transcript.txt"));
    EXPECT_EQ(result.audioPath, QStringLiteral("meetings/srv-1/audio.pcm"));
    EXPECT_EQ(result.duration, 61.5);
    EXPECT_EQ(result.sessionId, QStringLiteral("srv-1"));
    ASSERT_TRUE(result.summary);
    EXPECT_EQ(result.summary->text, devservice::MeetingBook::defaultSummaryText);
    ASSERT_TRUE(result.notes);
    EXPECT_EQ(result.notes->text, devservice::MeetingBook::defaultNotesText);
    EXPECT_EQ(outcome.partials, (QStringList{QStringLiteral("hello"), QStringLiteral("hello there")}));

    // Every chunk lies in storage and was announced before "end"; the acknowledgement follows.
    const QStringList types = connection()->types();
    EXPECT_FALSE(types.contains(QStringLiteral("audio_frame")));
    ASSERT_TRUE(types.contains(QStringLiteral("end")));
    EXPECT_EQ(types.lastIndexOf(QStringLiteral("chunk_uploaded")), types.indexOf(QStringLiteral("end")) - 1);
    EXPECT_EQ(types.last(), QStringLiteral("final_ack"));
    EXPECT_EQ(connection()
                  ->framesOfType(QStringLiteral("final_ack"))
                  .first()
                  .value(QStringLiteral("data"))
                  .toObject()
                  .value(QStringLiteral("session_id"))
                  .toString(),
              QStringLiteral("srv-1"));
    const QList<QJsonObject> announced = connection()->framesOfType(QStringLiteral("chunk_uploaded"));
    EXPECT_EQ(announced.size(), 3); // two full chunks and the rest, drained at the stop
    qint64 storedBytes = 0;
    for (const QJsonObject &frame : announced) {
        const QJsonObject data = frame.value(QStringLiteral("data")).toObject();
        const auto object = service().state().object(data.value(QStringLiteral("object_path")).toString());
        ASSERT_TRUE(object);
        EXPECT_DOUBLE_EQ(data.value(QStringLiteral("duration")).toDouble(), double(object->data.size()) / bytesPerSecond);
        storedBytes += object->data.size();
    }
    EXPECT_EQ(storedBytes, capturedBytes(log));

    // The summary and notes were asked for with the merged values and the service's id.
    ASSERT_EQ(book().summaryRequests().size(), 1);
    ASSERT_EQ(book().notesRequests().size(), 1);
    const QJsonObject expectedBody{{QStringLiteral("transcriptPath"), QStringLiteral("meetings/srv-1/transcript.txt")},
                                   {QStringLiteral("text"), QStringLiteral("stored transcript")},
                                   {QStringLiteral("duration"), 61.5},
                                   {QStringLiteral("sessionId"), QStringLiteral("srv-1")}};
    EXPECT_EQ(book().summaryRequests().first().body, expectedBody);
    EXPECT_EQ(book().notesRequests().first().body, expectedBody);
    // The time-out was armed once and never ran out: no poll, no second wait.
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{Controller::stopTimeoutInterval}));
}

// The first failed upload sends its chunk inline and every later chunk too, without asking for
// another upload; the service gets all the audio.
TEST_F(MeetingRealtimeTest, FailedUploadSwitchesThatChunkAndTheRestToInlineFrames)
{
    script().setChunkEnabled(true);
    service().scriptNext("POST", presignPath, DevResponse::businessError(650001, QStringLiteral("quota used up")));
    auto controller = makeController();
    LogCapture log;

    ASSERT_TRUE(startStreaming(*controller));
    play(0.6);
    ASSERT_TRUE(waitForFrames(QStringLiteral("audio_frame"), 1));
    play(1.0);
    ASSERT_TRUE(waitForFrames(QStringLiteral("audio_frame"), 3));
    controller->stop(); // the rest, left in the capture, is drained
    ASSERT_TRUE(waitForReport());

    EXPECT_EQ(service().receivedRequests(presignPath).size(), 1);
    EXPECT_TRUE(connection()->framesOfType(QStringLiteral("chunk_uploaded")).isEmpty());
    EXPECT_EQ(connection()->framesOfType(QStringLiteral("audio_frame")).size(), 4);
    EXPECT_EQ(connection()->audio.size(), capturedBytes(log));
    const QStringList types = connection()->types();
    EXPECT_EQ(types.lastIndexOf(QStringLiteral("audio_frame")), types.indexOf(QStringLiteral("end")) - 1);
    EXPECT_EQ(log.messages(realtimeLogCategory).filter(QStringLiteral("分段上传失败，回退至内联模式：quota used up")).size(), 1);
    ASSERT_EQ(outcome.completions.size(), 1);
    EXPECT_EQ(outcome.completions.first().finalText, Script::defaultFinalText);
}

// A session that cannot go on ends once, with onError and nothing else: signed out before it
// starts, or the service failing it before its final.
TEST_F(MeetingRealtimeTest, SessionThatCannotGoOnReportsOneError)
{
    struct Case
    {
        const char *name;
        bool signedIn;
        std::optional<Script::Answer> answer;
        QString expected;
    };
    const QList<Case> cases = {
        {"signed out", false, std::nullopt, localizedString(QStringLiteral("app_meeting_sign_in_required"))},
        {"service error after end", true, Script::Answer::error(QStringLiteral("transcriber down")),
         QStringLiteral("transcriber down")},
    };
    const auto session = signedIn.session;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        outcome = {};
        signedIn.session = c.signedIn ? session : std::nullopt;
        if (c.answer)
            script().scriptAnswer(*c.answer);
        const auto connectionsBefore = script().connections().size();
        auto controller = makeController(true, true);
        controller->start();
        if (c.signedIn) {
            ASSERT_TRUE(waitFor([&] { return controller->state() == Controller::State::Streaming; }));
            controller->stop();
        }
        ASSERT_TRUE(waitForReport());
        testsupport::flushPostedEvents();

        EXPECT_EQ(outcome.errors, QStringList{c.expected});
        EXPECT_TRUE(outcome.completions.isEmpty());
        EXPECT_EQ(controller->state(), Controller::State::Failed);
        EXPECT_EQ(microphone.runningStreamCount(), 0);
        EXPECT_EQ(script().connections().size(), connectionsBefore + (c.signedIn ? 1 : 0));
        EXPECT_TRUE(book().summaryRequests().isEmpty());
    }
}

// A chunk queued while the stop waits for the deliveries is waited for too: "end" follows it.
TEST_F(MeetingRealtimeTest, EndFollowsChunksQueuedWhileStopping)
{
    script().setChunkEnabled(true);
    auto controller = makeController();

    ASSERT_TRUE(startStreaming(*controller));
    play(0.25);
    controller->stop();
    const QByteArray late(3200, '\x11');
    controller->submitChunk(late);
    ASSERT_TRUE(waitForReport());

    const QStringList types = connection()->types();
    ASSERT_EQ(types.count(QStringLiteral("chunk_uploaded")), 2);
    EXPECT_EQ(types.lastIndexOf(QStringLiteral("chunk_uploaded")), types.indexOf(QStringLiteral("end")) - 1);
    const QJsonObject lastChunk = connection()->framesOfType(QStringLiteral("chunk_uploaded")).last();
    const auto stored = service().state().object(
        lastChunk.value(QStringLiteral("data")).toObject().value(QStringLiteral("object_path")).toString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->data, late);
}

// A stop while the socket is still opening sends "end" once the service is ready, so the
// session ends on the service's final rather than on the time-out.
TEST_F(MeetingRealtimeTest, StopWhileConnectingEndsOnTheFinal)
{
    auto controller = makeController();

    controller->start();
    ASSERT_EQ(controller->state(), Controller::State::Connecting);
    controller->stop();
    ASSERT_TRUE(waitForReport());

    EXPECT_EQ(connection()->types(), (QStringList{QStringLiteral("end"), QStringLiteral("final_ack")}));
    EXPECT_EQ(microphone.device(QStringLiteral("mic"))->startAttempts, 0);
    ASSERT_EQ(outcome.completions.size(), 1);
    EXPECT_EQ(outcome.completions.first().finalText, Script::defaultFinalText);
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{Controller::stopTimeoutInterval}));
}

// A capture that stops delivering ends the meeting with what reached the service.
TEST_F(MeetingRealtimeTest, LostInputEndsTheMeeting)
{
    auto controller = makeController();

    ASSERT_TRUE(startStreaming(*controller));
    play(0.6);
    ASSERT_TRUE(waitForFrames(QStringLiteral("audio_frame"), 1));
    microphone.removeDevice(QStringLiteral("mic"));
    ASSERT_TRUE(waitForReport());

    EXPECT_TRUE(connection()->types().contains(QStringLiteral("end")));
    ASSERT_EQ(outcome.completions.size(), 1);
    EXPECT_EQ(controller->state(), Controller::State::Completed);
}
