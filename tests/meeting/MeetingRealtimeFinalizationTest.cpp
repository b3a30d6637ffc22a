#include "tests/meeting/MeetingRealtimeFixture.h"
#include "tests/support/LogCapture.h"

#include "core/Localization.h"

using testsupport::waitFor;
using namespace std::chrono_literals;

namespace {

const QString finalizationLogCategory = QStringLiteral("com.kesto.agent.meeting.realtime");
const QString timeoutLine = QStringLiteral("会议实时转写结束等待超时，尝试通过接口获取会议结果");
const QString nothingFoundLine = QStringLiteral("未能从服务端获取会议结果，使用现有数据兜底");

} // namespace

// Without a final within the stop time-out, the stored result is asked for, again while it is
// processing (at most five requests, with growing pauses), and used as it stands.
TEST_F(MeetingRealtimeTest, StopTimeoutFallsBackToPollingTheStoredResult)
{
    struct Case
    {
        const char *name;
        QList<ResultStep> steps;
        qsizetype requests;
        std::vector<std::chrono::milliseconds> pauses;
        std::optional<QString> finalText; // none: onError with the not-ready text
        bool nothingFound;
    };
    const QList<Case> cases = {
        {"processing five times", {ResultStep::processing()}, 5, {500ms, 1000ms, 2000ms, 4000ms}, std::nullopt, false},
        {"processing, then done",
         {ResultStep::processing(), ResultStep::processing(),
          ResultStep::done(QJsonObject{{QStringLiteral("final_text"), QStringLiteral("late transcript")}})},
         3,
         {500ms, 1000ms},
         QStringLiteral("late transcript"),
         false},
        {"no result at all", {}, 1, {}, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        outcome = {};
        waits.clear();
        const QString serverID = QStringLiteral("srv-") + QString::fromLatin1(c.name);
        script().setBackendSessionID(serverID);
        script().scriptAnswer(Script::Answer::silence());
        if (!c.steps.isEmpty())
            book().scriptResults(serverID, c.steps);
        const auto requestsBefore = book().resultRequests().size();
        // The time-out runs out only once "end" has reached the service.
        hold = [this](std::chrono::milliseconds wait) {
            return wait == Controller::stopTimeoutInterval && connection()->framesOfType(QStringLiteral("end")).isEmpty();
        };
        auto controller = makeController();
        LogCapture log;

        ASSERT_TRUE(startStreaming(*controller));
        play(0.5);
        controller->stop();
        ASSERT_TRUE(waitForReport());

        EXPECT_EQ(book().resultRequests().size() - requestsBefore, c.requests);
        std::vector<std::chrono::milliseconds> expectedWaits{Controller::stopTimeoutInterval};
        expectedWaits.insert(expectedWaits.end(), c.pauses.begin(), c.pauses.end());
        EXPECT_EQ(waits, expectedWaits);
        const QStringList lines = log.messages(finalizationLogCategory);
        EXPECT_EQ(lines.filter(timeoutLine).size(), 1);
        EXPECT_EQ(lines.filter(nothingFoundLine).size(), c.nothingFound ? 1 : 0);
        EXPECT_TRUE(connection()->framesOfType(QStringLiteral("final_ack")).isEmpty());
        if (c.finalText) {
            ASSERT_EQ(outcome.completions.size(), 1);
            EXPECT_EQ(outcome.completions.first().finalText, *c.finalText);
            EXPECT_EQ(outcome.completions.first().sessionId, serverID);
        } else {
            EXPECT_EQ(outcome.errors,
                      QStringList{localizedString(QStringLiteral("app_meeting_result_not_ready_check_records_later"))});
        }
    }
}

// How the final event and the stored result make the final text, the paths and the duration,
// which of the summary and notes are asked for, and what is reported without any text.
TEST_F(MeetingRealtimeTest, FinalEventAndStoredResultAreMerged)
{
    struct Case
    {
        const char *name;
        QJsonObject finalEvent;
        std::optional<QJsonObject> stored; // none: the service has no result (404)
        std::optional<QString> finalText;  // none: onError
        std::optional<QString> transcriptPath;
        std::optional<double> duration;
        bool summaryAsked;
        bool notesAsked;
        QString error;
    };
    const QString missing = localizedString(QStringLiteral("app_meeting_result_missing_retry"));
    const QList<Case> cases = {
        {"stored text and paths win",
         {{QStringLiteral("final_text"), QStringLiteral("socket text")},
          {QStringLiteral("transcript_path"), QStringLiteral("socket/path")},
          {QStringLiteral("duration"), 10.0}},
         QJsonObject{{QStringLiteral("status"), QStringLiteral("done")},
                     {QStringLiteral("final_text"), QStringLiteral("stored text")},
                     {QStringLiteral("transcript_path"), QStringLiteral("stored/path")},
                     {QStringLiteral("duration_seconds"), 12.0}},
         QStringLiteral("stored text"),
         QStringLiteral("stored/path"),
         12.0,
         true,
         true,
         {}},
        {"empty stored text keeps the event's",
         {{QStringLiteral("final_text"), QStringLiteral("abc")},
          {QStringLiteral("transcript_path"), QStringLiteral("socket/path")},
          {QStringLiteral("duration"), 10.0}},
         QJsonObject{{QStringLiteral("status"), QStringLiteral("done")},
                     {QStringLiteral("final_text"), QString()},
                     {QStringLiteral("summary_text"), QStringLiteral("already summarised")}},
         QStringLiteral("abc"),
         QStringLiteral("socket/path"),
         10.0,
         false,
         true,
         {}},
        {"trimmed transcript text when there is no final text",
         {{QStringLiteral("final_text"), QString()}, {QStringLiteral("transcript_text"), QStringLiteral("  line one\n ")}},
         std::nullopt,
         QStringLiteral("line one"),
         std::nullopt,
         std::nullopt,
         true,
         true,
         {}},
        {"nothing at all",
         {{QStringLiteral("final_text"), QString()}},
         QJsonObject{{QStringLiteral("status"), QStringLiteral("done")}},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false,
         false,
         missing},
        {"the service's own error",
         {{QStringLiteral("final_text"), QString()}},
         QJsonObject{{QStringLiteral("status"), QStringLiteral("FAILED")},
                     {QStringLiteral("error"), QStringLiteral("audio lost")}},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false,
         false,
         QStringLiteral("audio lost")},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        outcome = {};
        const QString serverID = QStringLiteral("merge-") + QString::number(++index);
        script().setBackendSessionID(serverID);
        script().scriptAnswer(Script::Answer::final(c.finalEvent));
        if (c.stored)
            book().scriptResults(serverID, {ResultStep::raw(*c.stored)});
        const auto summariesBefore = book().summaryRequests().size();
        const auto notesBefore = book().notesRequests().size();
        auto controller = makeController(true, true);

        ASSERT_TRUE(startStreaming(*controller));
        controller->stop();
        ASSERT_TRUE(waitForReport());

        EXPECT_EQ(book().summaryRequests().size() - summariesBefore, c.summaryAsked ? 1 : 0);
        EXPECT_EQ(book().notesRequests().size() - notesBefore, c.notesAsked ? 1 : 0);
        if (!c.finalText) {
            EXPECT_EQ(outcome.errors, QStringList{c.error});
            EXPECT_EQ(controller->state(), Controller::State::Failed);
            continue;
        }
        ASSERT_EQ(outcome.completions.size(), 1);
        const Controller::FinalResult &result = outcome.completions.first();
        EXPECT_EQ(result.finalText, *c.finalText);
        EXPECT_EQ(result.transcriptPath, c.transcriptPath);
        EXPECT_EQ(result.duration, c.duration);
        EXPECT_EQ(result.sessionId, serverID);
        if (!c.summaryAsked) {
            ASSERT_TRUE(result.summary);
            EXPECT_EQ(result.summary->text, QStringLiteral("already summarised"));
        }
    }
}

// A final that the service sends while audio still streams ends the session; a stop while that
// finalisation waits for the stored result neither sends "end" nor arms a time-out, and the
// owner hears of the session once.
TEST_F(MeetingRealtimeTest, StopDuringFinalisationChangesNothing)
{
    script().setBackendSessionID(QStringLiteral("srv-early"));
    book().scriptResults(
        QStringLiteral("srv-early"),
        {ResultStep::processing(), ResultStep::done(QJsonObject{{QStringLiteral("final_text"), QStringLiteral("stored")}})});
    bool holding = true;
    hold = [&holding](std::chrono::milliseconds) { return holding; };
    auto controller = makeController();

    ASSERT_TRUE(startStreaming(*controller));
    pushFromServer(QStringLiteral("final"), QJsonObject{{QStringLiteral("final_text"), QStringLiteral("early")}});
    ASSERT_TRUE(waitFor([this] { return !waits.empty(); })); // the first poll pause
    controller->stop();
    controller->stop();
    holding = false;
    ASSERT_TRUE(waitForReport());
    testsupport::flushPostedEvents();

    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{500ms}));
    EXPECT_FALSE(connection()->types().contains(QStringLiteral("end")));
    EXPECT_EQ(connection()->framesOfType(QStringLiteral("final_ack")).size(), 1);
    ASSERT_EQ(outcome.completions.size(), 1);
    EXPECT_EQ(outcome.completions.first().finalText, QStringLiteral("stored"));
    EXPECT_TRUE(outcome.errors.isEmpty());
    EXPECT_EQ(controller->state(), Controller::State::Completed);
}

// A cancel during the finalisation stops the capture and the socket at once; the finalisation
// already under way still ends with its own report.
TEST_F(MeetingRealtimeTest, CancelDuringFinalisationStopsAtOnce)
{
    script().setBackendSessionID(QStringLiteral("srv-cancel"));
    script().scriptAnswer(Script::Answer::final(QJsonObject{{QStringLiteral("final_text"), QStringLiteral("from the socket")}}));
    book().scriptResults(QStringLiteral("srv-cancel"), {ResultStep::processing(), ResultStep::done()});
    bool holding = true;
    hold = [&holding](std::chrono::milliseconds) { return holding; };
    auto controller = makeController();

    ASSERT_TRUE(startStreaming(*controller));
    play(0.5);
    controller->stop();
    ASSERT_TRUE(waitFor([this] { return waits.size() == 2; })); // the time-out, then the first poll pause
    controller->cancel();

    EXPECT_EQ(controller->state(), Controller::State::Failed);
    EXPECT_EQ(microphone.runningStreamCount(), 0);
    EXPECT_TRUE(
        waitFor([this] { return !connection()->socket || connection()->socket->state() != QAbstractSocket::ConnectedState; }));
    holding = false;
    ASSERT_TRUE(waitForReport());
    testsupport::flushPostedEvents();
    ASSERT_EQ(outcome.completions.size(), 1);
    EXPECT_EQ(outcome.completions.first().finalText, QStringLiteral("from the socket"));
    EXPECT_TRUE(outcome.errors.isEmpty());
}
