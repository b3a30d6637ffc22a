#include "tests/support/LogCapture.h"
#include "tests/usage/UsageDashboardFixture.h"
#include "tests/usage/UsageEntries.h"
#include "usage/UsageHistoryRules.h"
#include "usage/UsageStatsRefreshCoordinator.h"
#include "usage/UsageTimeTexts.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"
#include "core/NotificationCenter.h"

#include <QJsonArray>
#include <QSignalSpy>

using devservice::DevResponse;
using devservice::HistoryBook;
using testsupport::runTask;
using testsupport::waitFor;
using Card = UsageDashboardViewModel::StatCard;

namespace {

const QString statsPath = UsageStatsService::statsPath;
const QString dashboardLog = QStringLiteral("com.kesto.agent.usage.dashboard");

QString words(qint64 count)
{
    return localizedFormat(QStringLiteral("usage_dashboard_words_format"), {UsageHistoryRules::wordCountText(count)});
}

DevResponse statsReply(double seconds, qint64 sessions, qint64 wordCount, qint64 characters)
{
    return DevResponse::envelope(QJsonObject{{"total_duration_seconds", seconds},
                                             {"total_sessions", sessions},
                                             {"total_words", wordCount},
                                             {"total_characters", characters}});
}

} // namespace

class UsageDashboardStatisticsTest : public UsageDashboardTest
{
protected:
    // 1,200 words in 600 s over 10 dictations, 2 meetings, a stored saving of 900 s, ten
    // minutes before the model's clock.
    void storeLocalTotals()
    {
        UsageMetrics metrics = UsageMetrics::fresh(now.addSecs(-600));
        metrics.totalDictationSeconds = 600;
        metrics.totalDictationWords = 1'200;
        metrics.totalDictationSessions = 10;
        metrics.totalMeetingSessions = 2;
        metrics.totalMeetingSeconds = 3'600;
        metrics.totalMeetingWords = 12'345;
        metrics.estimatedTypingSecondsSaved = 900;
        store->setMetrics(metrics);
    }
};

TEST_F(UsageDashboardStatisticsTest, CardsShowTheLocalTotalsOnTheModelsClockAndLanguage)
{
    storeLocalTotals();
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::zhHans}) {
        LocalizationManager::shared().setLanguage(language);
        SCOPED_TRACE(rawValue(language).toStdString());
        const UsageDashboardViewModel &m = makeModel(NoClients);
        EXPECT_EQ(m.collaborationCount(), 12);
        EXPECT_EQ(m.dictationWordsCount(), 1'200);
        EXPECT_EQ(m.dictationDurationSeconds(), 600);
        EXPECT_EQ(m.dictationTimeSavedSeconds(), 900);
        EXPECT_EQ(m.subheadline(), localizedFormat(QStringLiteral("usage_dashboard_recent_collaborations_format"), {12}));
        EXPECT_EQ(m.headline(), localizedString(QStringLiteral("usage_dashboard_welcome_back")));
        EXPECT_EQ(m.lastUpdated(), UsageTimeTexts::relativeText(now.addSecs(-600), now, language));
        ASSERT_EQ(m.overviewCards().size(), 3);
        ASSERT_EQ(m.meetingCards().size(), 2);
        const Card &voice = m.overviewCards().at(0);
        EXPECT_EQ(voice.icon, QStringLiteral("mic.fill"));
        EXPECT_EQ(voice.title, localizedString(QStringLiteral("usage_dashboard_total_voice_input")));
        EXPECT_EQ(voice.value, UsageDashboardViewModel::durationText(600));
        EXPECT_EQ(voice.description, localizedFormat(QStringLiteral("usage_dashboard_total_transcriptions_format"), {10}));
        const Card &text = m.overviewCards().at(1);
        EXPECT_EQ(text.value, words(1'200));
        EXPECT_EQ(text.description,
                  localizedFormat(QStringLiteral("usage_dashboard_average_words_per_minute_format"), {QStringLiteral("120")}));
        EXPECT_EQ(m.overviewCards().at(2).value, UsageDashboardViewModel::durationText(900));
        EXPECT_EQ(m.estimatedTimeSaved(), UsageDashboardViewModel::durationText(900));
        EXPECT_EQ(m.meetingCards().at(0).value, localizedFormat(QStringLiteral("usage_dashboard_meeting_sessions_format"), {2}));
        EXPECT_EQ(m.meetingCards().at(1).value, words(12'345));
        EXPECT_EQ(m.meetingCards().at(1).description, std::nullopt);
    }
    EXPECT_EQ(model->lastUpdated(), QStringLiteral("10分钟前"));
    EXPECT_EQ(UsageDashboardViewModel::durationText(600), QStringLiteral("10分钟"));
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    EXPECT_EQ(UsageDashboardViewModel::durationText(3'660), QStringLiteral("1 hr, 1 min"));
}

TEST_F(UsageDashboardStatisticsTest, DurationTextsRoundSecondsAndWordHoursAndMinutes)
{
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    const std::pair<double, QString> cases[] = {
        {0, QStringLiteral("0")},
        {-3, QStringLiteral("0")},
        {std::nan(""), QStringLiteral("0")},
        {59.5, localizedFormat(QStringLiteral("usage_duration_seconds"), {60})},
        {1.4, localizedFormat(QStringLiteral("usage_duration_seconds"), {1})},
        {60, QStringLiteral("1 min")},
        {7'200, QStringLiteral("2 hr")},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(UsageDashboardViewModel::durationText(seconds), text) << seconds;
}

TEST_F(UsageDashboardStatisticsTest, TheServicesTotalsReplaceTheLocalOnesWhileTheyHoldAnything)
{
    storeLocalTotals();
    struct Case
    {
        const char *name;
        DevResponse reply;
        qint64 words;
        double duration;
        double saved;
        qint64 collaborations;
    };
    const Case cases[] = {
        {"words and time", statsReply(60, 3, 400, 900), 400, 60, 400.0 / 40 * 60 - 60, 5},
        {"characters stand in for missing words", statsReply(100, 4, 0, 5'000), 5'000, 100, 5'000.0 / 40 * 60 - 100, 6},
        {"no saving falls back to the stored estimate", statsReply(600, 1, 10, 0), 10, 600, 900, 3},
        {"all zero leaves the local totals", statsReply(0, 0, 0, 0), 1'200, 600, 900, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service().scriptNext("GET", statsPath, c.reply);
        const UsageDashboardViewModel &m = makeModel();
        EXPECT_EQ(m.dictationWordsCount(), c.words);
        EXPECT_DOUBLE_EQ(m.dictationDurationSeconds(), c.duration);
        EXPECT_DOUBLE_EQ(m.dictationTimeSavedSeconds(), c.saved);
        EXPECT_EQ(m.collaborationCount(), c.collaborations);
        // Without an update time of the service's, the local one dates the totals.
        EXPECT_EQ(m.lastUpdated(), UsageTimeTexts::relativeText(now.addSecs(-600), now, AppLanguage::zhHans));
    }

    // A refresh asked for while one runs is dropped, not queued.
    const qsizetype before = requests(statsPath);
    const auto running = model->refreshRemoteUsageSummary();
    ASSERT_TRUE(model->isFetchingRemoteUsage());
    runTask(model->refreshRemoteUsageSummary());
    EXPECT_TRUE(model->isFetchingRemoteUsage());
    waitIdle();
    EXPECT_EQ(requests(statsPath), before + 1);
}

TEST_F(UsageDashboardStatisticsTest, WithoutTheStatisticsEndpointTotalsAreCountedFromTheHistoryOnce)
{
    addRecord(userID, QStringLiteral(" s1 "), QStringLiteral("hello world"), 2.5);
    addRecord(userID, QStringLiteral("s1"), QStringLiteral("你好"), 1.5);
    addRecord(userID, QString(), QStringLiteral("alone"), -4);
    LogCapture log;
    service().scriptNext("GET", statsPath, DevResponse::businessError(404, QStringLiteral("no stats")));
    UsageDashboardViewModel &m = makeModel();
    EXPECT_FALSE(m.usageStatsSupported());
    ASSERT_TRUE(m.remoteUsageSummary());
    EXPECT_EQ(*m.remoteUsageSummary(), (UsageDashboardViewModel::RemoteUsageSummary{4.0, 5, 18, 2, now}));
    EXPECT_EQ(m.dictationWordsCount(), 5);
    const QStringList lines = log.messages(dashboardLog);
    EXPECT_EQ(lines.filter(QStringLiteral("Usage stats endpoint not supported, falling back to history aggregation")).size(), 1);
    // Counted at start-up, and again after the first page changed the store.
    EXPECT_FALSE(lines
                     .filter(QStringLiteral("] Remote usage (history-aggregation) duration=4.0s words=5 chars=18 sessions=2 "
                                            "updatedAt=2025-06-15 15:06:40 +0000; local cache duration=0.0s words=0 "
                                            "sessions=0 savedTime=0.0s"))
                     .isEmpty());

    // Later refreshes count again and never ask the endpoint.
    const qsizetype statsRequests = requests(statsPath);
    NotificationCenter::defaultCenter().post(UsageStatsRefreshCoordinator::notificationName);
    ASSERT_TRUE(waitFor([&] { return m.isFetchingRemoteUsage(); }));
    waitIdle();
    runTask(m.refreshRemoteUsageSummary());
    EXPECT_EQ(requests(statsPath), statsRequests);
}

TEST_F(UsageDashboardStatisticsTest, CountingStopsAtARepeatedCursorOrThePageLimit)
{
    for (int i = 0; i < 5; ++i)
        addRecord(userID, QStringLiteral("c%1").arg(i), QStringLiteral("word"));
    struct Case
    {
        const char *name;
        HistoryBook::CursorFault fault;
    };
    const Case cases[] = {
        {"a cursor that comes back", HistoryBook::CursorFault::Repeat},
        {"two cursors that point at each other", HistoryBook::CursorFault::Alternate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        book().cursorFault = c.fault;
        const UsageDashboardViewModel &counting = makeModel(HistoryOnly);
        ASSERT_TRUE(counting.remoteUsageSummary());
        EXPECT_EQ(counting.remoteUsageSummary()->sessionCount, 5);
    }

    // A service whose every page names a new cursor is read up to the limit only.
    for (int i = 0; i < 4; ++i) {
        const QJsonObject page{{"items", QJsonArray()}, {"nextCursor", QStringLiteral("page-%1").arg(i)}};
        service().scriptNext("GET", TranscribeHistoryService::historyPath, DevResponse::envelope(page));
    }
    LogCapture log;
    const qsizetype before = requests(TranscribeHistoryService::historyPath);
    UsageDashboardOptions options;
    options.maxAggregationPages = 3;
    const UsageDashboardViewModel &limited = makeModel(HistoryOnly, std::move(options));
    // Three counted pages, then the list's first page.
    EXPECT_EQ(requests(TranscribeHistoryService::historyPath) - before, 4);
    EXPECT_EQ(log.messages(dashboardLog).filter(QStringLiteral("Remote usage aggregation stopped after 3 pages")).size(), 1);
    // Nothing found: no totals.
    EXPECT_FALSE(limited.remoteUsageSummary());
}

TEST_F(UsageDashboardStatisticsTest, AUserChangeClearsTheTotalsAndDropsACountStillOnItsWay)
{
    for (int i = 0; i < 3; ++i)
        addRecord(userID, QStringLiteral("u%1").arg(i), QStringLiteral("mine"));
    UsageDashboardViewModel &m = makeModel(HistoryOnly);
    ASSERT_TRUE(m.remoteUsageSummary());

    LogCapture log;
    service().setDelay("GET", TranscribeHistoryService::historyPath, std::chrono::milliseconds(200));
    runTask(m.refreshRemoteUsageSummary()); // m is idle: this one counts user 42 again
    ASSERT_TRUE(m.remoteUsageSummary());
    const qsizetype before = requests(TranscribeHistoryService::historyPath);
    const auto count = m.aggregateUsageSummaryFromHistory();
    ASSERT_TRUE(waitFor([&] { return requests(TranscribeHistoryService::historyPath) > before; }));
    session->signIn(service().state(), QStringLiteral("43"));
    m.resetForUserChange();
    EXPECT_FALSE(m.remoteUsageSummary());
    EXPECT_EQ(m.collaborationCount(), 0);
    ASSERT_TRUE(waitFor(
        [&] { return log.allText().contains(QStringLiteral("Usage count from the history dropped: the user changed")); }));
    waitIdle();
    // User 43 has no history: no totals, and none of 42's came back.
    EXPECT_FALSE(m.remoteUsageSummary());
    EXPECT_EQ(m.collaborationCount(), 0);
}

// Signed out, no refresh asks the service (the start-up one, one after a store change, one on
// the refresh signal, the history and the count from it); each says so in a debug line. Once
// signed in, a refresh fetches the totals and the history.
TEST_F(UsageDashboardStatisticsTest, SignedOutNothingIsAskedOfTheService)
{
    bool signedIn = false;
    UsageDashboardOptions options;
    options.isSignedIn = [&signedIn] { return signedIn; };
    LogCapture log;
    for (const Clients clients : {HistoryAndStats, HistoryOnly}) {
        UsageDashboardViewModel &m = makeModel(clients, options);
        storeLocalTotals();
        NotificationCenter::defaultCenter().post(UsageStatsRefreshCoordinator::notificationName);
        testsupport::flushPostedEvents();
        runTask(m.loadRemoteHistoryIfNeeded(true));
        runTask(m.aggregateUsageSummaryFromHistory());
        waitIdle();
    }
    EXPECT_EQ(requests(statsPath) + requests(TranscribeHistoryService::historyPath), 0);
    const QStringList lines = log.messages(dashboardLog);
    EXPECT_FALSE(lines.filter(QStringLiteral("Usage stats skipped: not authenticated")).isEmpty());
    EXPECT_FALSE(lines.filter(QStringLiteral("History fetch skipped: not authenticated")).isEmpty());
    EXPECT_FALSE(lines.filter(QStringLiteral("Remote usage aggregation skipped: not authenticated")).isEmpty());

    UsageDashboardViewModel &m = makeModel(HistoryAndStats, options);
    signedIn = true;
    service().scriptNext("GET", statsPath, statsReply(60, 2, 30, 90));
    m.refreshRemoteData();
    waitIdle();
    EXPECT_EQ(requests(statsPath), 1);
    EXPECT_EQ(requests(TranscribeHistoryService::historyPath), 1);
    ASSERT_TRUE(m.remoteUsageSummary());
    EXPECT_EQ(m.remoteUsageSummary()->sessionCount, 2);
}

TEST_F(UsageDashboardStatisticsTest, ALanguageChangeWordsTheRowsAgain)
{
    UsageHistoryEntry spoken = usagetest::dictation(0);
    spoken.timestamp = now.addSecs(-120);
    store->appendHistory(spoken);
    const UsageDashboardViewModel &m = makeModel(NoClients);
    ASSERT_EQ(m.historyItems().size(), 1);
    EXPECT_EQ(m.historyItems().first().timestamp, QStringLiteral("2分钟前"));
    QSignalSpy rows(model.get(), &UsageDashboardViewModel::historyItemsChanged);
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    ASSERT_TRUE(waitFor([&] { return !rows.isEmpty(); }));
    EXPECT_EQ(m.historyItems().first().timestamp, QStringLiteral("2 minutes ago"));
    EXPECT_EQ(m.historyItems().first().title, QStringLiteral("Voice input"));
}

TEST(UsageDashboardChunks, SlicesKeepOrderAndASizeBelowOneKeepsTheWholeList)
{
    const QStringList five{"a", "b", "c", "d", "e"};
    EXPECT_EQ(UsageDashboardViewModel::chunked(five, 2), (QList<QStringList>{{"a", "b"}, {"c", "d"}, {"e"}}));
    EXPECT_EQ(UsageDashboardViewModel::chunked(five, 5), (QList<QStringList>{five}));
    EXPECT_EQ(UsageDashboardViewModel::chunked(five, 0), (QList<QStringList>{five}));
    EXPECT_EQ(UsageDashboardViewModel::chunked({}, 0), (QList<QStringList>{QStringList()}));
    EXPECT_TRUE(UsageDashboardViewModel::chunked({}, 3).isEmpty());
}
