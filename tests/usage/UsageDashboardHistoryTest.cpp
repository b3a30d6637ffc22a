#include "tests/dictation/StartedTask.h"
#include "tests/support/LogCapture.h"
#include "tests/usage/UsageDashboardFixture.h"
#include "tests/usage/UsageEntries.h"
#include "usage/RetryPayloadRegistry.h"
#include "usage/UsageHistoryRules.h"

#include "speech/OfflineRecordingStore.h"

#include "orv/OrvNetworkManager.h"

#include <QJsonArray>
#include <QSet>

using devservice::DevResponse;
using testsupport::runTask;
using testsupport::waitFor;

namespace {

const QString deletePath = TranscribeHistoryService::deletePath;

QStringList sessionsOf(const QList<UsageHistoryEntry> &history)
{
    QStringList sessions;
    for (const UsageHistoryEntry &entry : history)
        sessions.append(UsageHistoryRules::remoteSessionID(entry).value_or(QStringLiteral("<none>")));
    return sessions;
}

QCoro::Task<void> awaitingOnly(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

UsageHistoryEntry localDictation(qint64 time, const char *session)
{
    UsageHistoryEntry entry = usagetest::dictation(time, {{"sessionId", session}, {"mode", "raw"}});
    entry.fullText = QStringLiteral("local text");
    return entry;
}

// Keeps retry payloads in memory, as the dictation coordinator's retry centre would.
class RecordingRetryPayloads : public RetryPayloadRegistry
{
public:
    std::optional<QUuid> removePayload(const QUuid &historyEntryID) override
    {
        const auto found = payloads.find(historyEntryID);
        if (found == payloads.end())
            return std::nullopt;
        const QUuid offlineID = found.value();
        payloads.erase(found);
        return offlineID;
    }
    OfflineRecordingStore *offlineStore() const override { return store; }

    QHash<QUuid, QUuid> payloads;
    OfflineRecordingStore *store = nullptr;
};

} // namespace

class UsageDashboardHistoryTest : public UsageDashboardTest
{
protected:
    // The sessions s1 (oldest) to s<count> (newest) in user 42's history.
    void addSessions(int count)
    {
        for (int i = 1; i <= count; ++i)
            addRecord(userID, QStringLiteral("s%1").arg(i), QStringLiteral("said %1").arg(i));
    }
};

TEST_F(UsageDashboardHistoryTest, StartUpMergesTheFirstPageAndPagingFollowsTheCursor)
{
    addSessions(60);
    store->appendHistory(localDictation(1, "s60"));
    store->appendHistory(localDictation(2, "local-only"));
    UsageDashboardViewModel &m = makeModel();
    EXPECT_TRUE(m.hasLoadedRemoteHistory());
    EXPECT_TRUE(m.hasMoreRemoteHistory());
    // The server's copy of s60 replaced the local one; the local-only dictation stays.
    QStringList sessions = sessionsOf(store->history());
    EXPECT_EQ(sessions.size(), 51);
    EXPECT_EQ(sessions.count(QStringLiteral("s60")), 1);
    EXPECT_TRUE(sessions.contains(QStringLiteral("local-only")));
    EXPECT_EQ(m.historyItems().size(), 51);
    EXPECT_EQ(requests(TranscribeHistoryService::historyPath), 1);

    // A row that is not among the last five, or paging still locked, loads nothing.
    runTask(m.loadMoreRemoteHistoryIfNeeded(store->history().last().id));
    m.setHistoryPaginationUnlocked(true);
    runTask(m.loadMoreRemoteHistoryIfNeeded(store->history().first().id));
    runTask(m.loadRemoteHistoryIfNeeded(false));
    EXPECT_EQ(requests(TranscribeHistoryService::historyPath), 1);

    runTask(m.loadMoreRemoteHistoryIfNeeded(store->history().last().id));
    sessions = sessionsOf(store->history());
    EXPECT_EQ(sessions.size(), 61);
    EXPECT_EQ(QSet<QString>(sessions.cbegin(), sessions.cend()).size(), 61);
    EXPECT_FALSE(m.hasMoreRemoteHistory());
    EXPECT_EQ(m.remoteHistoryCursor(), std::nullopt);

    // A forced load starts over from the first page.
    runTask(m.loadRemoteHistoryIfNeeded(true));
    EXPECT_FALSE(service()
                     .receivedRequests(TranscribeHistoryService::historyPath)
                     .constLast()
                     .query.hasQueryItem(QStringLiteral("cursor")));
    EXPECT_TRUE(m.hasMoreRemoteHistory());
}

TEST_F(UsageDashboardHistoryTest, APageThatArrivesAfterAUserChangeIsDropped)
{
    addSessions(3);
    UsageDashboardViewModel &m = makeModel(HistoryOnly);
    ASSERT_EQ(store->history().size(), 3);
    EXPECT_TRUE(m.remoteUsageSummary());

    addRecord(QStringLiteral("43"), QStringLiteral("theirs"), QStringLiteral("other user"));
    LogCapture log;
    // The user changes while the forced reload is on its way.
    bool switched = false;
    QObject context;
    QObject::connect(&service(), &devservice::DevService::requestReceived, &context, [&](const devservice::DevRequest &request) {
        if (switched || request.path != TranscribeHistoryService::historyPath)
            return;
        switched = true;
        session->signIn(service().state(), QStringLiteral("43"));
        model->resetForUserChange();
    });
    const auto reload = m.loadRemoteHistoryIfNeeded(true);
    ASSERT_TRUE(waitFor([&] { return log.allText().contains(QStringLiteral("Remote history page dropped: the user changed")); }));
    EXPECT_TRUE(store->history().isEmpty());
    EXPECT_EQ(store->metrics().totalDictationSessions, 0);
    EXPECT_FALSE(m.hasLoadedRemoteHistory());
    EXPECT_EQ(m.remoteHistoryCursor(), std::nullopt);

    // The new user's totals and first page are theirs alone.
    waitIdle();
    runTask(m.loadRemoteHistoryIfNeeded(false));
    EXPECT_EQ(sessionsOf(store->history()), QStringList{QStringLiteral("theirs")});
    ASSERT_TRUE(m.remoteUsageSummary());
    EXPECT_EQ(m.remoteUsageSummary()->sessionCount, 1);
}

TEST_F(UsageDashboardHistoryTest, ADictationRecordedWhileAPageMergesIsKept)
{
    addSessions(2);
    const UsageHistoryEntry dictated = localDictation(1'750'000'000, "spoken-now");
    UsageDashboardOptions options;
    // The merge runs while a dictation is stored: the merged list does not hold it.
    options.mergeRunner = [this, dictated](QList<UsageHistoryEntry> remote,
                                           QList<UsageHistoryEntry> local) -> QCoro::Task<QList<UsageHistoryEntry>> {
        store->appendHistory(dictated);
        co_return UsageHistoryRules::mergeHistory(remote, local);
    };
    makeModel(HistoryAndStats, std::move(options));
    EXPECT_EQ(sessionsOf(store->history()),
              (QStringList{QStringLiteral("s2"), QStringLiteral("s1"), QStringLiteral("spoken-now")}));
}

TEST_F(UsageDashboardHistoryTest, DeletingOneRecordRemovesItOnTheServiceAndLocally)
{
    addSessions(2);
    const UsageHistoryEntry localOnly = usagetest::dictation(5);
    store->appendHistory(localOnly);
    UsageDashboardViewModel &m = makeModel();
    ASSERT_EQ(store->history().size(), 3);
    // A local copy of s2 goes with the server's record.
    store->appendHistory(localDictation(3, "s2"));

    EXPECT_FALSE(runTask(m.deleteHistoryEntry(QUuid::createUuid())));
    EXPECT_TRUE(runTask(m.deleteHistoryEntry(localOnly.id)));
    EXPECT_EQ(requests(deletePath), 0);

    const QUuid s2 = store->history().at(1).id;
    ASSERT_EQ(UsageHistoryRules::remoteSessionID(store->history().at(1)), QStringLiteral("s2"));
    EXPECT_TRUE(runTask(m.deleteHistoryEntry(s2)));
    EXPECT_EQ(sessionsOf(store->history()), QStringList{QStringLiteral("s1")});
    ASSERT_EQ(book().records(userID).size(), 1);
    EXPECT_EQ(book().records(userID).first().sessionID, QStringLiteral("s1"));

    struct Refusal
    {
        DevResponse response;
        const char *line;
    };
    const Refusal refusals[] = {
        {DevResponse::envelope(QJsonObject{{"results", QJsonArray{QJsonObject{{"session_id", "s1"}, {"status", "queued"}}}}}),
         "History delete returned unexpected status=queued session=s1"},
        {DevResponse::envelope(QJsonObject{{"results", QJsonArray()}}),
         "History delete returned unexpected status=nil session=s1"},
        {DevResponse::businessError(500123, QStringLiteral("busy")), "History delete failed: busy"},
    };
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.line);
        LogCapture log;
        service().scriptNext("POST", deletePath, refusal.response);
        EXPECT_FALSE(runTask(m.deleteHistoryEntry(store->history().at(0).id)));
        EXPECT_EQ(store->history().size(), 1);
        EXPECT_EQ(log.messages(QStringLiteral("com.kesto.agent.usage.dashboard")).filter(QLatin1String(refusal.line)).size(), 1);
    }
    // Statuses are compared in lower case.
    service().scriptNext(
        "POST", deletePath,
        DevResponse::envelope(QJsonObject{{"results", QJsonArray{QJsonObject{{"session_id", "s1"}, {"status", "NotFound"}}}}}));
    EXPECT_TRUE(runTask(m.deleteHistoryEntry(store->history().at(0).id)));
    EXPECT_TRUE(store->history().isEmpty());
}

TEST_F(UsageDashboardHistoryTest, ABatchGoesOutInChunksOfFiftyAndAFailedChunkDoesNotStopTheRest)
{
    QList<UsageHistoryEntry> entries;
    for (int i = 0; i < 120; ++i)
        entries.append(localDictation(1'000 + i, QStringLiteral("b%1").arg(i).toUtf8().constData()));
    entries.append(usagetest::dictation(10));
    store->replaceHistory(entries, false);
    UsageDashboardViewModel &withClient = makeModel(HistoryOnly);
    // The service's history is empty: its first page took nothing away.
    ASSERT_EQ(store->history().size(), 121);

    // The first chunk is answered without results, the second fails, the third reaches the routes.
    service().scriptNext("POST", deletePath, DevResponse::envelope(QJsonObject{{"results", QJsonArray()}}));
    service().scriptNext("POST", deletePath, DevResponse::businessError(500001, QStringLiteral("down")));
    QList<QUuid> ids;
    for (const UsageHistoryEntry &entry : store->history())
        ids.append(entry.id);
    ids.append(ids.first()); // a repeated id counts once
    EXPECT_TRUE(runTask(withClient.deleteHistoryEntries(ids)));

    const QList<devservice::DevRequest> sent = service().receivedRequests(deletePath);
    ASSERT_EQ(sent.size(), 3);
    QList<qsizetype> sizes;
    for (const devservice::DevRequest &request : sent)
        sizes.append(request.jsonBody().value(QStringLiteral("session_ids")).toArray().size());
    EXPECT_EQ(sizes, (QList<qsizetype>{50, 50, 20}));
    // The routes report the third chunk's sessions as not found, which counts as done: those
    // records and the local-only one went, the first two chunks' stayed.
    EXPECT_EQ(store->history().size(), 100);
    EXPECT_FALSE(sessionsOf(store->history()).contains(QStringLiteral("<none>")));
    EXPECT_FALSE(runTask(withClient.deleteHistoryEntries({})));
}

TEST_F(UsageDashboardHistoryTest, WithoutAHistoryClientDeletionsAndClearingAreLocal)
{
    UsageDashboardViewModel &m = makeModel(NoClients);
    store->appendHistory(localDictation(1, "x"));
    store->appendHistory(localDictation(2, "x"));
    store->appendHistory(usagetest::dictation(3));
    EXPECT_TRUE(runTask(m.deleteHistoryEntry(store->history().at(2).id)));
    EXPECT_EQ(sessionsOf(store->history()), QStringList{QStringLiteral("<none>")});
    store->setMetrics(store->metrics().addingDictation(5, 2, now));
    EXPECT_TRUE(runTask(m.clearHistory()));
    EXPECT_TRUE(store->history().isEmpty());
    EXPECT_EQ(store->metrics().totalDictationWords, 0);
    EXPECT_EQ(service().receivedRequests().size(), 0u);
}

TEST_F(UsageDashboardHistoryTest, ClearingEmptiesBothHistoriesAndDeletesKeptRecordings)
{
    addSessions(2);
    QTemporaryDir recordings;
    OfflineRecordingStore offline(recordings.path());
    const std::optional<OfflineTranscriptionItem> kept = offline.add(QByteArray("RIFF....WAVE"), OfflineTranscriptionItem(),
                                                                     std::nullopt);
    ASSERT_TRUE(kept);
    const auto retry = std::make_shared<RecordingRetryPayloads>();
    retry->store = &offline;
    const UsageHistoryEntry failure = usagetest::entry(UsageHistoryEntry::Kind::dictationFailure, 9, {{"retry_id", "R"}});
    store->appendHistory(failure);
    retry->payloads.insert(failure.id, kept->id);
    store->setMetrics(store->metrics().addingDictation(5, 2, now));
    UsageDashboardOptions options;
    options.retryPayloads = retry;
    UsageDashboardViewModel &m = makeModel(HistoryAndStats, std::move(options));

    LogCapture log;
    service().scriptNext("POST", TranscribeHistoryService::clearPath, DevResponse::businessError(500100, QStringLiteral("busy")));
    EXPECT_FALSE(runTask(m.clearHistory()));
    EXPECT_EQ(log.messages(QStringLiteral("com.kesto.agent.usage.dashboard"))
                  .filter(QStringLiteral("History clear failed: busy"))
                  .size(),
              1);
    EXPECT_EQ(store->history().size(), 3);

    EXPECT_TRUE(runTask(m.clearHistory()));
    EXPECT_TRUE(book().records(userID).isEmpty());
    EXPECT_TRUE(store->history().isEmpty());
    EXPECT_EQ(store->metrics().totalDictationSessions, 0);
    EXPECT_TRUE(retry->payloads.isEmpty());
    EXPECT_FALSE(offline.item(kept->id));
    EXPECT_FALSE(m.hasLoadedRemoteHistory());
}

// A clear or a batch delete that the service answers only after another user has signed in
// leaves that user's history, kept recordings and loaded pages as they are, and sends nothing
// more for the previous user.
TEST_F(UsageDashboardHistoryTest, ADeleteOrClearAnsweredAfterAUserChangeLeavesTheNextUserAlone)
{
    QTemporaryDir recordings;
    OfflineRecordingStore offline(recordings.path());
    const auto retry = std::make_shared<RecordingRetryPayloads>();
    retry->store = &offline;
    UsageDashboardOptions options;
    options.retryPayloads = retry;
    UsageDashboardViewModel &m = makeModel(HistoryOnly, std::move(options));

    struct Case
    {
        const char *name;
        QString path;
        std::function<QCoro::Task<bool>(const QList<QUuid> &ids)> start;
    };
    const Case cases[] = {
        {"clear", TranscribeHistoryService::clearPath, [&m](const QList<QUuid> &) { return m.clearHistory(); }},
        // Two chunks: the second would go out under the next user's account.
        {"batch delete", deletePath, [&m](const QList<QUuid> &ids) { return m.deleteHistoryEntries(ids); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session->signIn(service().state(), userID);
        m.resetForUserChange();
        QList<UsageHistoryEntry> previous;
        for (int i = 0; i < 60; ++i)
            previous.append(localDictation(1'000 + i, QStringLiteral("p%1").arg(i).toUtf8().constData()));
        store->replaceHistory(previous, true);
        waitIdle();
        QList<QUuid> ids;
        for (const UsageHistoryEntry &entry : previous)
            ids.append(entry.id);
        const qsizetype sentBefore = requests(c.path);
        service().holdAnswers("POST", c.path);
        StartedTask<bool> operation(c.start(ids));
        ASSERT_TRUE(waitFor([&] { return service().heldAnswers("POST", c.path) >= 1; }));

        session->signIn(service().state(), QStringLiteral("43"));
        m.resetForUserChange();
        const std::optional<OfflineTranscriptionItem> kept = offline.add(QByteArray("RIFF....WAVE"), OfflineTranscriptionItem(),
                                                                         std::nullopt);
        ASSERT_TRUE(kept);
        const UsageHistoryEntry theirs = usagetest::entry(UsageHistoryEntry::Kind::dictationFailure, 9, {{"retry_id", "R"}});
        store->appendHistory(theirs);
        retry->payloads.insert(theirs.id, kept->id);
        runTask(m.loadRemoteHistoryIfNeeded(true));
        waitIdle();
        ASSERT_TRUE(m.hasLoadedRemoteHistory());

        service().releaseAnswers("POST", c.path);
        ASSERT_TRUE(waitFor([&] { return operation.done(); }));
        EXPECT_EQ(operation.value(), false);
        QSet<QString> sentSessions;
        for (const devservice::DevRequest &request : service().receivedRequests(c.path).mid(sentBefore)) {
            for (const QJsonValue &sent : request.jsonBody().value(QStringLiteral("session_ids")).toArray())
                sentSessions.insert(sent.toString());
        }
        EXPECT_LE(sentSessions.size(), 50);
        ASSERT_EQ(store->history().size(), 1);
        EXPECT_EQ(store->history().constFirst().id, theirs.id);
        EXPECT_TRUE(retry->payloads.contains(theirs.id));
        EXPECT_TRUE(offline.item(kept->id));
        EXPECT_TRUE(m.hasLoadedRemoteHistory());
    }
}

TEST_F(UsageDashboardHistoryTest, FeedbackContextCarriesTheNewestTwentyFiveRecords)
{
    UsageDashboardViewModel &m = makeModel(NoClients);
    QList<UsageHistoryEntry> entries;
    for (int i = 0; i < 30; ++i) {
        UsageHistoryEntry entry = localDictation(1'000 - i, QStringLiteral("f%1").arg(i).toUtf8().constData());
        entry.context.requestID = QStringLiteral("req-%1").arg(i);
        entry.context.appName = QStringLiteral("Editor");
        entries.append(entry);
    }
    entries[3].fullText = QStringLiteral("  ");
    entries[3].summary = QStringLiteral(" ");
    entries[3].title = QString();
    store->replaceHistory(entries, false);

    const auto context = m.resultFeedbackContext(entries.at(1).id);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->transcriptText, QStringLiteral("local text"));
    EXPECT_EQ(context->sessionID, QStringLiteral("f1"));
    EXPECT_EQ(context->requestID, QStringLiteral("req-1"));
    EXPECT_EQ(context->appName, QStringLiteral("Editor"));
    ASSERT_EQ(context->logs.size(), 25);
    EXPECT_EQ(context->logs.constLast().requestId, QStringLiteral("req-24"));
    ASSERT_TRUE(context->logsText);
    EXPECT_TRUE(context->logsText->startsWith(QStringLiteral("1. ")));
    EXPECT_FALSE(context->logsText->contains(QStringLiteral("req-25")));

    EXPECT_FALSE(m.resultFeedbackContext(entries.at(3).id));
    EXPECT_FALSE(m.resultFeedbackContext(QUuid::createUuid()));
    EXPECT_EQ(m.fullText(entries.at(0).id), QStringLiteral("local text"));
    EXPECT_EQ(m.fullText(QUuid::createUuid()), std::nullopt);

    // Contexts compare their log records by number only.
    auto other = *context;
    other.logs.first().title = QStringLiteral("changed");
    EXPECT_EQ(other, *context);
    other.logs.removeLast();
    EXPECT_NE(other, *context);
}

// The quit ends the calls still in flight, cancelled (as the program does once its event loop has
// ended): that is no failure. No operation of the model logs a warning or an error for it, none
// leaves its refresh or page load marked as running, the totals and the history stay as they
// were, and a batch delete sends no further chunk.
TEST_F(UsageDashboardHistoryTest, ACallEndedByTheQuitIsNoFailure)
{
    addRecord(userID, QStringLiteral("s1"), QStringLiteral("said"), 2);
    QList<UsageHistoryEntry> local;
    for (int i = 0; i < 60; ++i)
        local.append(localDictation(1'000 + i, QStringLiteral("b%1").arg(i).toUtf8().constData()));
    store->replaceHistory(local, false);
    UsageDashboardViewModel &m = makeModel();
    ASSERT_TRUE(m.remoteUsageSummary());
    ASSERT_EQ(store->history().size(), 61);

    struct Case
    {
        const char *name;
        QByteArray method;
        QString path;
        std::function<QCoro::Task<void>()> start;
    };
    const QUuid newest = store->history().constFirst().id;
    QList<QUuid> all;
    for (const UsageHistoryEntry &entry : store->history())
        all.append(entry.id);
    const Case cases[] = {
        {"the usage totals", "GET", UsageStatsService::statsPath, [&m] { return m.refreshRemoteUsageSummary(); }},
        {"the first history page", "GET", TranscribeHistoryService::historyPath,
         [&m] { return m.loadRemoteHistoryIfNeeded(true); }},
        {"the count from the history", "GET", TranscribeHistoryService::historyPath,
         [&m] { return m.aggregateUsageSummaryFromHistory(); }},
        {"deleting a record", "POST", deletePath, [&m, newest] { return awaitingOnly(m.deleteHistoryEntry(newest)); }},
        {"a batch delete", "POST", deletePath, [&m, all] { return awaitingOnly(m.deleteHistoryEntries(all)); }},
        {"clearing", "POST", TranscribeHistoryService::clearPath, [&m] { return awaitingOnly(m.clearHistory()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<UsageDashboardViewModel::RemoteUsageSummary> summary = m.remoteUsageSummary();
        const QList<UsageHistoryEntry> history = store->history();
        const qsizetype sentBefore = requests(c.path);
        service().holdAnswers(c.method, c.path);
        StartedTask<void> operation(c.start());
        ASSERT_TRUE(waitFor([&] { return service().heldAnswers(c.method, c.path) == 1; }));

        LogCapture log;
        OrvNetworkManager::finishAllSessions();
        ASSERT_TRUE(waitFor([&] { return operation.done(); }));
        for (const LogCapture::Entry &entry : log.entries()) {
            EXPECT_NE(entry.type, QtWarningMsg) << entry.message.toStdString();
            EXPECT_NE(entry.type, QtCriticalMsg) << entry.message.toStdString();
        }
        EXPECT_FALSE(m.isFetchingRemoteUsage());
        EXPECT_FALSE(m.isLoadingRemoteHistory());
        EXPECT_EQ(m.remoteUsageSummary(), summary);
        EXPECT_EQ(store->history(), history);
        EXPECT_EQ(requests(c.path), sentBefore + 1);

        service().releaseAnswers(c.method, c.path);
        setUpNetwork(configuration());
    }
}
