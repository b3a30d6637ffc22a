#include "tests/dictation/CoordinatorFixture.h"

#include "dictation/PendingPCMBuffer.h"
#include "dictation/StreamingPreview.h"
#include "speech/ASRStreamingPreviewHandle.h"
#include "tests/support/LogCapture.h"

#include <QSignalSpy>
#include <QUuid>

namespace {

QByteArray chunk(char fill)
{
    return QByteArray(3200, fill);
}

} // namespace

// The streaming session of a dictation against the dev service's recognition socket.
class StreamingPreviewTest : public CoordinatorTest
{
protected:
    StreamingPreview &streaming() { return coordinator().streaming(); }

    // A recording as its start leaves the state: ids minted, the editor as the target.
    QString beginRecording()
    {
        const QString sessionID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        state().activeRequestID = QUuid::createUuid().toString(QUuid::Id128);
        state().activeDictationSessionID = sessionID;
        state().lastStreamingSessionID = sessionID;
        state().dictationTargetApplication = editor();
        return sessionID;
    }

    void start(const QString &sessionID) { streaming().startStreamingPreview(sessionID, *state().activeRequestID); }

    std::shared_ptr<Script::Connection> connectionOf(const QString &sessionID)
    {
        for (const auto &connection : recognitionScript().connections())
            if (connection->sessionID == sessionID)
                return connection;
        return nullptr;
    }

    [[nodiscard]] bool waitForOpen()
    {
        return waitFor([this] { return streaming().hasOpenSession(); });
    }
    [[nodiscard]] bool waitForFinal(const QString &sessionID)
    {
        return waitFor([&] { return sessionOf(sessionID) && sessionOf(sessionID)->finalResult; });
    }
};

// One send queue per session: the audio held while connecting first, oldest first, then the live
// chunks, then "end"; a release before the socket is ready loses nothing.
TEST_F(StreamingPreviewTest, EveryChunkReachesTheServiceInCaptureOrderBeforeEnd)
{
    for (const bool releaseBeforeReady : {true, false}) {
        SCOPED_TRACE(releaseBeforeReady ? "released while connecting" : "released once open");
        streaming().abortStreamingPreview(QStringLiteral("prepare_new_recording_session"));
        const QString sessionID = beginRecording();
        QSignalSpy announcements(&coordinator(), &RodaCoordinator::streamingStateChanged);

        start(sessionID);
        EXPECT_TRUE(streaming().current()->isConnecting());
        streaming().forwardPCMChunk(chunk('a'));
        streaming().forwardPCMChunk(chunk('b'));
        if (!releaseBeforeReady) {
            ASSERT_TRUE(waitForOpen());
        }
        streaming().forwardPCMChunk(chunk('c'));
        streaming().stopStreamingPreview(true, QStringLiteral("recording_stop_send_end"));
        // Still connecting: held and sent before "end"; once "end" is out: sent nowhere.
        streaming().forwardPCMChunk(chunk('d'));
        ASSERT_TRUE(waitForFinal(sessionID));

        const auto connection = connectionOf(sessionID);
        ASSERT_NE(connection, nullptr);
        const QByteArray expected = chunk('a') + chunk('b') + chunk('c') + (releaseBeforeReady ? chunk('d') : QByteArray());
        EXPECT_EQ(connection->audio, expected);
        const QStringList types = connection->types();
        EXPECT_EQ(types.lastIndexOf(QStringLiteral("audio_frame")), types.indexOf(QStringLiteral("end")) - 1);
        EXPECT_TRUE(sessionOf(sessionID)->completed);
        EXPECT_TRUE(sessionOf(sessionID)->heldAudio().chunks().isEmpty());
        EXPECT_GE(announcements.count(), 1) << "a stored final is announced";
    }
}

// Off: no socket, nothing held, and no streaming session recorded, so the processing goes
// straight to the batch recognition instead of waiting for a final.
TEST_F(StreamingPreviewTest, WithStreamingOffNoSessionIsOpenedOrRecorded)
{
    recordingViewModel.setStreamingEnabled(false);
    const QString sessionID = beginRecording();

    start(sessionID);
    streaming().forwardPCMChunk(chunk('a'));
    testsupport::flushPostedEvents();

    EXPECT_EQ(streaming().current(), nullptr);
    EXPECT_EQ(sessionOf(sessionID), nullptr);
    EXPECT_FALSE(state().lastStreamingSessionID.has_value());
    EXPECT_TRUE(recognitionScript().connections().empty());
}

// A failed opening leaves the marks the processing reads to fall back to batch, drops the held
// audio, reports the failure and hands the preview to snapshots.
TEST_F(StreamingPreviewTest, AFailedOpeningMarksTheSessionAndAnnouncesIt)
{
    const QString sessionID = beginRecording();
    signOut();
    QSignalSpy announcements(&coordinator(), &RodaCoordinator::streamingStateChanged);

    start(sessionID);
    streaming().forwardPCMChunk(chunk('a'));
    ASSERT_TRUE(waitFor([&] { return sessionOf(sessionID) && sessionOf(sessionID)->connectionFailed; }));

    EXPECT_FALSE(sessionOf(sessionID)->isConnecting());
    EXPECT_TRUE(sessionOf(sessionID)->heldAudio().chunks().isEmpty());
    EXPECT_EQ(sessionOf(sessionID)->heldAudio().bytes(), 0);
    EXPECT_EQ(immediateFeedbackReasons.size(), 1);
    const auto failures = events(QStringLiteral("apm"));
    ASSERT_FALSE(failures.isEmpty());
    EXPECT_EQ(textParam(failures.last().params, QStringLiteral("sub_event")), QStringLiteral("dictation_ws_connect_failed"));
    EXPECT_EQ(textParam(failures.last().params, QStringLiteral("stage")), QStringLiteral("streaming_preview"));
    EXPECT_TRUE(state().previewTask.isActive()) << "the snapshot preview takes over";
    EXPECT_GE(announcements.count(), 1);
    EXPECT_TRUE(recognitionScript().connections().empty());
}

// A server error or a dropped socket after "end" closes the session and leaves the mark of that
// session for the processing; both are announced.
TEST_F(StreamingPreviewTest, AServerErrorOrADroppedSocketIsRecordedForItsSession)
{
    struct Case
    {
        const char *name;
        Script::Answer answer;
        bool serverError;
    };
    const Case cases[] = {
        {"error frame",
         Script::Answer::error(
             {{QStringLiteral("code"), QStringLiteral("429")}, {QStringLiteral("message"), QStringLiteral("  busy\n")}}),
         true},
        {"dropped socket", Script::Answer::drop(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        streaming().abortStreamingPreview(QStringLiteral("prepare_new_recording_session"));
        const QString sessionID = beginRecording();
        recognitionScript().scriptAnswer(c.answer);
        start(sessionID);
        ASSERT_TRUE(waitForOpen());
        streaming().forwardPCMChunk(chunk('a'));
        QSignalSpy announcements(&coordinator(), &RodaCoordinator::streamingStateChanged);
        streaming().stopStreamingPreview(true, QStringLiteral("recording_stop_send_end"));

        StreamingSession &session = *sessionOf(sessionID);
        if (c.serverError) {
            ASSERT_TRUE(waitFor([&] { return session.serverError.has_value(); }));
            EXPECT_EQ(session.serverError->code, QStringLiteral("429"));
        } else {
            ASSERT_TRUE(waitFor([&] { return session.heartbeatLost; }));
        }
        EXPECT_EQ(session.handle(), nullptr);
        EXPECT_FALSE(session.finalResult.has_value());
        EXPECT_GE(announcements.count(), 1);
    }
}

// The next recording starts while the previous one's final is on its way: the earlier session is
// left to finish, its final is kept in its own session for its own resolution, and the running
// session's marks, socket and preview are left alone.
TEST_F(StreamingPreviewTest, ALateFinalOfThePreviousDictationIsKeptForItsOwnSession)
{
    const QString first = beginRecording();
    Script::Answer late = Script::Answer::final(QStringLiteral("first dictation"));
    late.delay = std::chrono::milliseconds(200);
    recognitionScript().scriptAnswer(late);
    start(first);
    ASSERT_TRUE(waitForOpen());
    streaming().forwardPCMChunk(chunk('a'));
    streaming().stopStreamingPreview(true, QStringLiteral("recording_stop_send_end"));

    streaming().abortStreamingPreview(QStringLiteral("prepare_new_recording_session"));
    const QString second = beginRecording();
    start(second);
    ASSERT_TRUE(waitForOpen());
    StreamingSession &running = *streaming().current();
    const auto secondHandle = running.handle();
    const std::optional<double> heartbeat = running.heartbeatAt;
    recordingViewModel.setStreamingText(QStringLiteral("second"));

    ASSERT_TRUE(waitForFinal(first));
    EXPECT_EQ(sessionOf(first)->finalResult->transcript, QStringLiteral("first dictation"));
    EXPECT_EQ(streaming().current(), &running);
    EXPECT_EQ(running.handle(), secondHandle) << "the running session is untouched";
    EXPECT_FALSE(running.finalResult.has_value());
    EXPECT_FALSE(running.completed);
    EXPECT_EQ(running.heartbeatAt, heartbeat);
    EXPECT_EQ(recordingViewModel.streamingText(), QStringLiteral("second"));
    // Its socket closes once the final is acknowledged; the final stays for its dictation. The
    // acknowledgement reaches the service a little after the client has let go of the socket.
    ASSERT_TRUE(waitFor([&] { return sessionOf(first)->handle() == nullptr; }));
    EXPECT_TRUE(waitFor([&] { return connectionOf(first)->types().contains(QStringLiteral("final_ack")); }));
    EXPECT_TRUE(sessionOf(first)->finalResult.has_value());
}

// The final comes before its dictation asks for it, and no other recording starts: the released
// session is still the running one. Its socket closes once the final is acknowledged, not at the
// next dictation; the final stays for the dictation.
TEST_F(StreamingPreviewTest, AReleasedSessionClosesItsSocketOnceItsFinalIsAcknowledged)
{
    const QString sessionID = beginRecording();
    start(sessionID);
    ASSERT_TRUE(waitForOpen());
    streaming().forwardPCMChunk(chunk('a'));
    streaming().stopStreamingPreview(true, QStringLiteral("recording_stop_send_end"));

    ASSERT_TRUE(waitForFinal(sessionID));
    const auto connection = connectionOf(sessionID);
    EXPECT_TRUE(waitFor([&] { return !connection->socket || connection->socket->state() != QAbstractSocket::ConnectedState; }));
    EXPECT_EQ(connection->framesOfType(QStringLiteral("final_ack")).size(), 1);
    ASSERT_EQ(streaming().current(), sessionOf(sessionID));
    EXPECT_TRUE(sessionOf(sessionID)->finalResult.has_value());
}

// An opening whose recording was dropped meanwhile is never stored, and leaves no socket open.
TEST_F(StreamingPreviewTest, AnOpeningOfAnAbortedRecordingIsClosed)
{
    LogCapture log;
    const QString sessionID = beginRecording();
    start(sessionID);
    streaming().abortStreamingPreview(QStringLiteral("stop_recording_too_short"));

    ASSERT_TRUE(waitFor([&] { return log.allText().contains(QStringLiteral("ended before it opened session=") + sessionID); }));
    const auto connection = connectionOf(sessionID);
    EXPECT_TRUE(!connection || !connection->socket || connection->socket->state() != QAbstractSocket::ConnectedState);
    EXPECT_FALSE(streaming().hasOpenSession());
    EXPECT_EQ(sessionOf(sessionID), nullptr);
}

// Released while connecting and followed at once by the next recording: the earlier session still
// sends its own held audio and its end, and the next one's audio stays with the next session.
TEST_F(StreamingPreviewTest, TheNextRecordingDoesNotTakeTheAudioOfAReleasedConnectingSession)
{
    const QString first = beginRecording();
    start(first);
    streaming().forwardPCMChunk(chunk('a'));
    streaming().forwardPCMChunk(chunk('b'));
    streaming().stopStreamingPreview(true, QStringLiteral("recording_stop_send_end"));

    streaming().abortStreamingPreview(QStringLiteral("prepare_new_recording_session"));
    const QString second = beginRecording();
    start(second);
    streaming().forwardPCMChunk(chunk('x'));

    ASSERT_TRUE(waitForFinal(first));
    ASSERT_TRUE(waitFor([&] { return connectionOf(second) && connectionOf(second)->audio == chunk('x'); }));
    EXPECT_EQ(connectionOf(first)->audio, chunk('a') + chunk('b'));
    const QStringList types = connectionOf(first)->types();
    EXPECT_EQ(types.lastIndexOf(QStringLiteral("audio_frame")), types.indexOf(QStringLiteral("end")) - 1);
    EXPECT_FALSE(connectionOf(second)->types().contains(QStringLiteral("end")));
}
