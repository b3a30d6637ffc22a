#include "tests/dictation/CoordinatorFixture.h"

#include "core/Localization.h"
#include "dictation/StreamingHealth.h"
#include "tests/support/LogCapture.h"

#include <QSignalSpy>

namespace {

const QString healthSessionID = QStringLiteral("session-1");
const QString healthRequestID = QStringLiteral("0123456789abcdef0123456789abcdef");

int countContaining(const QStringList &lines, const QString &text)
{
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(text); }));
}

} // namespace

// Every heartbeat is recorded, but at most one line is logged per second.
TEST_F(CoordinatorTest, HeartbeatsAreRecordedEachTimeAndLoggedOncePerSecond)
{
    LogCapture logs;
    StreamingSession &session = trackSession(healthSessionID);
    StreamingHealth &health = coordinator().streamingHealth();
    for (int beat = 0; beat < 5; ++beat) {
        health.handleStreamingHeartbeat(coordinator().now(), healthSessionID);
        EXPECT_EQ(session.heartbeatAt, coordinator().now());
        clock->advance(0.3);
    }
    const QStringList lines = logs.messages(QStringLiteral("com.kesto.agent.dictation"));
    EXPECT_EQ(countContaining(lines, QStringLiteral("[Dictation] WS heartbeat session=session-1")), 2);
    EXPECT_EQ(countContaining(lines, QStringLiteral(" request=")), 0) << "no request is running";
}

// A server error is stored for its session with its code and trimmed message (or the "try later"
// text), clears the lost mark of that session, and is announced.
TEST_F(CoordinatorTest, AServerErrorIsStoredForItsSessionAndReported)
{
    struct Case
    {
        const char *name;
        std::optional<QString> code;
        std::optional<QString> message;
        QString logged;
        QString reported;
    };
    const QString tryLater = localizedString(QStringLiteral("asr_voice_service_error_try_later"));
    const Case cases[] = {
        {"with code and message", QStringLiteral("429"), QStringLiteral("  too many\n"), QStringLiteral("code=429 msg=too many"),
         QStringLiteral("too many")},
        {"without either", std::nullopt, std::nullopt, QStringLiteral("code=- msg=") + tryLater, tryLater},
    };
    StreamingSession &session = trackSession(healthSessionID);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        state().activeRequestID = healthRequestID;
        coordinator().streamingHealth().handleStreamingHeartbeatFailure(healthSessionID, healthRequestID);
        ASSERT_TRUE(session.heartbeatLost);
        QSignalSpy announcements(&coordinator(), &RodaCoordinator::streamingStateChanged);

        const ASRStreamingServerError error{healthSessionID, c.code, c.message};
        coordinator().streamingHealth().handleStreamingServerError(error, healthSessionID, healthRequestID);

        EXPECT_EQ(session.serverError, error);
        EXPECT_FALSE(session.heartbeatLost) << "a later final is accepted again";
        EXPECT_TRUE(logs.allText().contains(c.logged));
        EXPECT_GE(announcements.count(), 1);
        const auto apm = events(QStringLiteral("apm"));
        ASSERT_FALSE(apm.isEmpty());
        EXPECT_EQ(textParam(apm.last().params, QStringLiteral("sub_event")), QStringLiteral("dictation_ws_server_error"));
        EXPECT_EQ(textParam(apm.last().params, QStringLiteral("error")), c.reported);
        EXPECT_EQ(textParam(apm.last().params, QStringLiteral("error_code")), c.code.value_or(QStringLiteral("<absent>")));
    }
}

// A lost heartbeat marks its session, so that its final is refused and the processing falls back;
// another session's heartbeat (the running dictation's) is left alone.
TEST_F(CoordinatorTest, AHeartbeatLossMarksOnlyItsSession)
{
    StreamingSession &lost = trackSession(healthSessionID);
    StreamingSession &running = trackSession(QStringLiteral("running"));
    StreamingHealth &health = coordinator().streamingHealth();
    health.handleStreamingHeartbeat(coordinator().now(), QStringLiteral("running"));
    QSignalSpy announcements(&coordinator(), &RodaCoordinator::streamingStateChanged);

    health.handleStreamingHeartbeatFailure(healthSessionID, healthRequestID);
    EXPECT_TRUE(lost.heartbeatLost);
    EXPECT_FALSE(running.heartbeatLost);
    EXPECT_EQ(running.heartbeatAt, coordinator().now());
    EXPECT_EQ(announcements.count(), 1);

    health.handleStreamingHeartbeatFailure(QStringLiteral("running"), healthRequestID);
    EXPECT_TRUE(running.heartbeatLost);
    EXPECT_FALSE(running.heartbeatAt.has_value());
    const auto apm = events(QStringLiteral("apm"));
    ASSERT_FALSE(apm.isEmpty());
    EXPECT_EQ(textParam(apm.last().params, QStringLiteral("sub_event")), QStringLiteral("dictation_ws_heartbeat_failed"));
}
