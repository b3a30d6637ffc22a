#include "services/UsageStatsService.h"
#include "tests/dictation/StartedTask.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/LogCapture.h"
#include "tools/dev-service/HistoryBook.h"

#include "services/CancelledCall.h"

#include "orv/OrvNetworkManager.h"

using devservice::DevHistoryRecord;
using devservice::DevResponse;
using testsupport::runTask;
using Stats = UsageStatsService::Stats;
using StatsErrorKind = UsageStatsService::ServiceError::Kind;

namespace {

const QString statsUserID = QStringLiteral("42");
const QString dashboardLogCategory = QStringLiteral("com.kesto.agent.usage.dashboard");

QDateTime utcTime(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs).toUTC();
}

} // namespace

class UsageStatsClientTest : public RequestLayerTest
{
protected:
    void SetUp() override
    {
        RequestLayerTest::SetUp();
        session->signIn(service().state(), statsUserID);
    }

    UsageStatsService client{RodaLogger(QStringLiteral("usage.dashboard"))};
};

TEST_F(UsageStatsClientTest, ReadsTheFirstSpellingPresentOfEachTotal)
{
    struct Case
    {
        const char *name;
        QJsonObject data;
        std::optional<Stats> expected; // nothing: refused as a decoding failure
    };
    const Case cases[] = {
        {"the required totals only", {{"total_sessions", 3}, {"total_duration_seconds", 12.5}}, Stats{3, 0, 0, 12.5, {}}},
        {"every total in snake_case",
         {{"total_sessions", 3},
          {"total_words", 40},
          {"total_characters", 90},
          {"total_duration_seconds", 7},
          {"updated_at", "2025-01-02T03:04:05.123Z"}},
         Stats{3, 40, 90, 7, utcTime("2025-01-02T03:04:05.123Z")}},
        {"camelCase before PascalCase",
         {{"totalSessions", 2},
          {"TotalSessions", 9},
          {"TotalDurationSeconds", 1.5},
          {"TotalWords", 4},
          {"totalCharacters", 7},
          {"TotalCharacters", 8}},
         Stats{2, 4, 7, 1.5, {}}},
        {"a null first spelling hides the next",
         {{"total_sessions", 1}, {"total_duration_seconds", 1}, {"total_words", QJsonValue::Null}, {"totalWords", 5}},
         Stats{1, 0, 0, 1, {}}},
        {"an update time that is no date passes to the next spelling",
         {{"total_sessions", 1},
          {"total_duration_seconds", 1},
          {"updated_at", "yesterday"},
          {"updatedAt", "2025-01-02T11:04:05+08:00"}},
         Stats{1, 0, 0, 1, utcTime("2025-01-02T03:04:05Z")}},
        {"a null update time passes to the next spelling",
         {{"total_sessions", 1},
          {"total_duration_seconds", 1},
          {"updated_at", QJsonValue::Null},
          {"UpdatedAt", "2025-01-02T03:04:05Z"}},
         Stats{1, 0, 0, 1, utcTime("2025-01-02T03:04:05Z")}},
        {"no update time at all",
         {{"total_sessions", 1}, {"total_duration_seconds", 1}, {"updated_at", "2025-01-02"}},
         Stats{1, 0, 0, 1, {}}},
        {"a null first spelling of a required total",
         {{"total_sessions", QJsonValue::Null}, {"totalSessions", 3}, {"total_duration_seconds", 1}},
         std::nullopt},
        {"no sessions", {{"total_duration_seconds", 1}}, std::nullopt},
        {"no duration", {{"total_sessions", 1}}, std::nullopt},
        {"sessions as text", {{"total_sessions", "3"}, {"total_duration_seconds", 1}}, std::nullopt},
        {"a numeric update time",
         {{"total_sessions", 1}, {"total_duration_seconds", 1}, {"updated_at", 1700000000}},
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service().scriptNext("GET", UsageStatsService::statsPath, DevResponse::envelope(c.data));
        if (c.expected) {
            EXPECT_EQ(runTask(client.fetchStats()), *c.expected);
            continue;
        }
        LogCapture logs;
        EXPECT_EQ(expectError<UsageStatsService::ServiceError>(client.fetchStats()).kind(), StatsErrorKind::InvalidResponse);
        const QStringList lines = logs.messages(dashboardLogCategory);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(QStringLiteral("] Usage stats decode failed: "))) << lines[0].toStdString();
    }
}

TEST_F(UsageStatsClientTest, FailuresBecomeServiceErrors)
{
    struct Case
    {
        const char *name;
        DevResponse response;
        StatsErrorKind kind;
        QString logLine; // empty: nothing logged
    };
    const Case cases[] = {
        {"business 401", DevResponse::businessError(401, QStringLiteral("no")), StatsErrorKind::Unauthorized, QString()},
        {"business 403", DevResponse::businessError(403, QStringLiteral("no")), StatsErrorKind::Unauthorized, QString()},
        {"business 404", DevResponse::businessError(404, QStringLiteral("none")), StatsErrorKind::NotSupported, QString()},
        {"another business code", DevResponse::businessError(500123, QStringLiteral("busy")), StatsErrorKind::InvalidResponse,
         QStringLiteral("] Usage stats server error: busy")},
        {"success without data", DevResponse::json(QJsonObject{{"code", 0}}), StatsErrorKind::InvalidResponse,
         QStringLiteral("] Usage stats server error: ")},
        {"HTTP 404", DevResponse::raw("missing", "text/plain", 404), StatsErrorKind::InvalidResponse,
         QStringLiteral("] Usage stats decode failed: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service().scriptNext("GET", UsageStatsService::statsPath, c.response);
        LogCapture logs;
        EXPECT_EQ(expectError<UsageStatsService::ServiceError>(client.fetchStats()).kind(), c.kind);
        const QStringList lines = logs.messages(dashboardLogCategory);
        if (c.logLine.isEmpty()) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[UsageStatsService.fetchStats():"))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(c.logLine)) << lines[0].toStdString();
    }
}

// The quit ends the calls still in flight, cancelled: no failure of the service's. The call ends
// with that cancellation, neither logged nor turned into a ServiceError.
TEST_F(UsageStatsClientTest, ACallEndedByTheQuitPassesItsCancellationUnlogged)
{
    service().holdAnswers("GET", UsageStatsService::statsPath);
    StartedTask<Stats> call(client.fetchStats());
    ASSERT_TRUE(testsupport::waitFor([this] { return service().heldAnswers("GET", UsageStatsService::statsPath) == 1; }));
    LogCapture logs;
    OrvNetworkManager::finishAllSessions();
    ASSERT_TRUE(call.done());
    EXPECT_TRUE(isCancelledCall(call.error()));
    EXPECT_TRUE(logs.messages(dashboardLogCategory).isEmpty()) << logs.allText().toStdString();
    service().releaseAnswers("GET", UsageStatsService::statsPath);
}

// The dev service counts its totals from the user's history.
TEST_F(UsageStatsClientTest, FetchesTheTotalsOfTheUsersHistory)
{
    EXPECT_EQ(runTask(client.fetchStats()), (Stats{0, 0, 0, 0, {}}));

    DevHistoryRecord older;
    older.transcriptText = QStringLiteral("hello big world");
    older.durationSeconds = 2.5;
    older.createdAt = utcTime("2025-01-02T03:04:05.250Z");
    DevHistoryRecord newer;
    newer.transcriptText = QStringLiteral("raw");
    newer.polishedText = QStringLiteral("你好 ok");
    newer.durationSeconds = 1;
    newer.createdAt = utcTime("2025-01-03T00:00:00Z");
    service().state().history().add(statsUserID, older);
    service().state().history().add(statsUserID, newer);
    service().state().history().add(QStringLiteral("7"), older);

    EXPECT_EQ(runTask(client.fetchStats()), (Stats{2, 6, 20, 3.5, utcTime("2025-01-03T00:00:00Z")}));
}
