#include "feedback/ResultFeedbackManager.h"
#include "feedback/PendingResultFeedbackStore.h"
#include "tests/feedback/FeedbackFixture.h"
#include "tests/support/LogCapture.h"

#include "core/FeedbackTelemetryStore.h"
#include "core/GraphemeText.h"
#include "core/Localization.h"
#include "platform/testing/FakeNetworkPathMonitor.h"
#include "services/ConnectivityMonitor.h"
#include "services/NetworkDiagnosticsService.h"
#include "services/NetworkSelector.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using devservice::DevResponse;
using Outcome = ResultFeedbackManager::SubmitOutcome;

namespace {

NetworkPath wired(NetworkPath::Status status)
{
    return {status, {{QStringLiteral("eth0"), NetworkPath::InterfaceType::wiredEthernet}}};
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace

class ResultFeedbackManagerTest : public FeedbackServiceTest
{
protected:
    void SetUp() override
    {
        FeedbackServiceTest::SetUp();
        auto fake = std::make_unique<FakeNetworkPathMonitor>(wired(NetworkPath::Status::satisfied));
        path = fake.get();
        monitor = std::make_unique<ConnectivityMonitor>(std::move(fake));
        ASSERT_TRUE(testsupport::waitFor([this] { return monitor->isOnline(); }));
        diagnostics = std::make_unique<NetworkDiagnosticsService>(
            RodaLogger(QStringLiteral("network.diagnostics")), [this] { return url(QStringLiteral("/agent-asr")); },
            [] { return QStringLiteral("stable"); }, selector, *monitor,
            [] { return std::make_unique<FakeNetworkPathMonitor>(wired(NetworkPath::Status::satisfied)); },
            NetworkDiagnosticsService::Tools{});
        store = std::make_unique<PendingResultFeedbackStore>(environment.root());
        manager = std::make_unique<ResultFeedbackManager>(*feedbackService, *store, user, *monitor, *diagnostics, telemetry,
                                                          analytics, RodaLogger(QStringLiteral("feedback.result")),
                                                          [this] { return now; });
    }

    void setOnline(bool online)
    {
        path->setPath(wired(online ? NetworkPath::Status::satisfied : NetworkPath::Status::unsatisfied));
        ASSERT_TRUE(testsupport::waitFor([&] { return monitor->isOnline() == online; }));
    }

    ResultFeedbackManager::Context context(QString transcript = QStringLiteral(" the transcript "))
    {
        ResultFeedbackManager::Context c;
        c.historyID = QUuid::createUuid();
        c.transcriptText = std::move(transcript);
        c.sessionID = QStringLiteral(" session-1 ");
        c.requestID = QStringLiteral("request-1");
        c.appName = QStringLiteral(" Editor ");
        c.timestamp = QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC);
        c.logs = {FeedbackLogEntry{QStringLiteral("id"), QStringLiteral("dictation"), QStringLiteral("t"), QStringLiteral("s"),
                                   QStringLiteral("2025-03-01T08:00:00.000Z")}};
        c.logsText = QStringLiteral("1. log");
        return c;
    }

    Outcome submit(ResultFeedbackManager::Context c, QString feedback = QStringLiteral(" wrong word "),
                   std::optional<QString> ideal = std::nullopt,
                   std::optional<QMap<QString, QString>> diagnosticsGiven = QMap<QString, QString>{
                       {QStringLiteral("diag_network_status"), QStringLiteral("given")}})
    {
        return testsupport::runTask(
            manager->submit(std::move(c), std::move(feedback), std::move(ideal), std::move(diagnosticsGiven)));
    }

    // A queued item, made `age` seconds before now.
    PendingResultFeedbackItem queued(std::optional<QString> userID, int age, const QString &feedback)
    {
        PendingResultFeedbackItem item;
        item.id = QUuid::createUuid();
        item.historyID = QUuid::createUuid();
        item.userID = std::move(userID);
        item.transcriptText = QStringLiteral("text");
        item.feedbackText = feedback;
        item.historyTimestamp = now.addSecs(-age);
        item.createdAt = now.addSecs(-age);
        store->insert(item);
        store->persist();
        return item;
    }

    QJsonObject sentExtra(qsizetype index) { return reports().at(index).body.value(QStringLiteral("extra")).toObject(); }
    QString sentFeedback(qsizetype index)
    {
        return reports().at(index).body.value(QStringLiteral("comment")).toString().section(QLatin1Char('\n'), 0, 0);
    }
    PendingResultFeedbackStore::Items onDisk() { return PendingResultFeedbackStore(environment.root()).items(); }

    NetworkSelector selector;
    FakeNetworkPathMonitor *path = nullptr;
    std::unique_ptr<ConnectivityMonitor> monitor;
    std::unique_ptr<NetworkDiagnosticsService> diagnostics;
    FeedbackTelemetryStore telemetry{[this] { return now; }};
    std::unique_ptr<PendingResultFeedbackStore> store;
    std::unique_ptr<ResultFeedbackManager> manager;
};

TEST_F(ResultFeedbackManagerTest, NothingIsSentOrKeptWithoutFeedbackOrWithoutASignedInUser)
{
    LogCapture log;
    EXPECT_EQ(submit(context(), QStringLiteral(" \n ")),
              (Outcome{Outcome::Kind::Failed, localizedString(QStringLiteral("app_feedback_comment_required"))}));
    EXPECT_EQ(submit(context()).kind, Outcome::Kind::RequiresLogin);
    EXPECT_TRUE(log.messages(QStringLiteral("com.kesto.agent.feedback.result"))
                    .constLast()
                    .endsWith(QStringLiteral("Result feedback requires authenticated session")));
    EXPECT_EQ(feedbackRequests(), 0);
    EXPECT_FALSE(QFile::exists(store->metadataPath()));
}

TEST_F(ResultFeedbackManagerTest, SubmittedFeedbackCarriesTheResultAndEmptiesTheTelemetry)
{
    signIn(QStringLiteral("user-1"));
    telemetry.record(QStringLiteral("asr"), QStringLiteral("ws_failed"));
    const QString longTranscript = QStringLiteral("😀").repeated(1'601);
    ResultFeedbackManager::Context c = context(longTranscript);

    EXPECT_EQ(submit(c, QStringLiteral(" wrong word "), QStringLiteral("  better  ")).kind, Outcome::Kind::Submitted);
    ASSERT_EQ(reports().size(), 1);
    const QJsonObject body = reports().constFirst().body;
    const QString transcript = QStringLiteral("😀").repeated(1'600);
    EXPECT_EQ(body.value(QStringLiteral("comment")).toString(),
              QStringLiteral("[PalvorinSession] wrong word\n\n转写文案：\n") + transcript
                  + QStringLiteral("\n\n用户理想转化文案：\nbetter"));
    EXPECT_EQ(body.value(QStringLiteral("rating")).toInt(), 1);
    EXPECT_EQ(body.value(QStringLiteral("logs_text")).toString(), QStringLiteral("1. log"));
    EXPECT_EQ(body.value(QStringLiteral("logs")).toObject().value(QStringLiteral("entries")).toArray().size(), 1);
    const QJsonObject extra = sentExtra(0);
    const QMap<QString, QString> expected{
        {"component", "history_item_feedback"},
        {"feedback_type", "single_result"},
        {"history_id", uuidText(c.historyID)},
        {"transcript_text", transcript},
        {"history_timestamp", "2025-03-01T08:00:00.000Z"},
        {"feedback_created_at", "2025-03-01T08:15:30.123Z"},
        {"retry_count", "0"},
        {"diag_network_status", "given"},
        {"session_id", "session-1"},
        {"request_id", "request-1"},
        {"app_name", "Editor"},
        {"user_id", "user-1"},
        {"ideal_result_text", "better"},
        {"process_id", QString::number(QCoreApplication::applicationPid())},
        {"bundle_id", "com.kesto.agent"},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(extra.value(it.key()).toString(), it.value()) << it.key().toStdString();
    EXPECT_EQ(extra.value(QStringLiteral("telemetry_count")).toString(), QStringLiteral("1"));
    EXPECT_TRUE(extra.value(QStringLiteral("telemetry_events")).toString().contains(QStringLiteral("ws_failed")));
    EXPECT_TRUE(extra.contains(QStringLiteral("instance_pids")));
    EXPECT_TRUE(telemetry.events().isEmpty());
    const auto tracked = events(QStringLiteral("single_task_feedback"));
    ASSERT_EQ(tracked.size(), 1);
    EXPECT_EQ(textParam(tracked.constFirst().params, QStringLiteral("session_id")), QStringLiteral("session-1"));
    EXPECT_TRUE(events(QStringLiteral("feedback_submit")).isEmpty());
    EXPECT_TRUE(store->items().isEmpty());

    // A blank ideal text is sent empty and adds nothing to the comment; none at all sends neither.
    submit(context(), QStringLiteral("again"), QStringLiteral("   "));
    submit(context(), QStringLiteral("once more"));
    ASSERT_EQ(reports().size(), 3);
    EXPECT_EQ(sentExtra(1).value(QStringLiteral("ideal_result_text")), QJsonValue(QString()));
    EXPECT_FALSE(reports().at(1).body.value(QStringLiteral("comment")).toString().contains(QStringLiteral("用户理想")));
    EXPECT_FALSE(sentExtra(2).contains(QStringLiteral("ideal_result_text")));
    EXPECT_FALSE(sentExtra(2).contains(QStringLiteral("telemetry_events")));
}

TEST_F(ResultFeedbackManagerTest, WithoutGivenDiagnosticsTheyAreCollectedFirst)
{
    signIn(QStringLiteral("user-1"));
    EXPECT_EQ(submit(context(), QStringLiteral("slow"), std::nullopt, QMap<QString, QString>()).kind, Outcome::Kind::Submitted);
    ASSERT_EQ(reports().size(), 1);
    EXPECT_EQ(sentExtra(0).value(QStringLiteral("diag_network_status")).toString(), QStringLiteral("online"));
}

TEST_F(ResultFeedbackManagerTest, OfflineFeedbackIsQueuedWithWhatWasCapturedAtSubmission)
{
    signIn(QStringLiteral("user-1"));
    telemetry.record(QStringLiteral("asr"), QStringLiteral("ws_failed"));
    setOnline(false);
    const ResultFeedbackManager::Context c = context();

    EXPECT_EQ(submit(c).kind, Outcome::Kind::Queued);
    EXPECT_EQ(feedbackRequests(), 0);
    const PendingResultFeedbackStore::Items items = onDisk();
    ASSERT_EQ(items.size(), 1);
    const PendingResultFeedbackItem item = items.cbegin().value();
    EXPECT_EQ(item.historyID, c.historyID);
    EXPECT_EQ(item.userID, QStringLiteral("user-1"));
    EXPECT_EQ(item.transcriptText, QStringLiteral("the transcript"));
    EXPECT_EQ(item.feedbackText, QStringLiteral("wrong word"));
    EXPECT_EQ(item.appName, QStringLiteral("Editor"));
    EXPECT_EQ(item.retryCount, 0);
    EXPECT_EQ(item.lastAttemptAt, std::nullopt);
    EXPECT_EQ(item.lastError, std::nullopt);
    EXPECT_EQ(item.capturedExtra->value(QStringLiteral("diag_network_status")), QStringLiteral("given"));
    EXPECT_EQ(item.capturedExtra->value(QStringLiteral("telemetry_count")), QStringLiteral("1"));
    EXPECT_EQ(telemetry.events().size(), 1);
}

TEST_F(ResultFeedbackManagerTest, OnlyANetworkFailureQueuesTheFeedback)
{
    signIn(QStringLiteral("user-1"));
    const auto script = [this](DevResponse response) {
        service().scriptNext("POST", AppFeedbackService::feedbackPath, std::move(response));
    };
    const struct
    {
        const char *name;
        DevResponse answer;
        Outcome expected;
        int queued;
    } cases[] = {
        {"an answer that does not decode",
         DevResponse::envelope(QJsonObject{{QStringLiteral("ok"), 1}}),
         {Outcome::Kind::Queued, QString()},
         1},
        {"HTTP 401", DevResponse::json(QJsonObject(), 401), {Outcome::Kind::RequiresLogin, QString()}, 1},
        {"a server error",
         DevResponse::businessError(520001, QStringLiteral("busy")),
         {Outcome::Kind::Failed, QStringLiteral("busy")},
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        script(c.answer);
        EXPECT_EQ(submit(context()), c.expected);
        EXPECT_EQ(onDisk().size(), c.queued);
    }
    EXPECT_TRUE(events(QStringLiteral("single_task_feedback")).isEmpty());
}

TEST_F(ResultFeedbackManagerTest, APassResendsTheUsersOwnItemsOldestFirst)
{
    signIn(QStringLiteral("user-1"));
    queued(QStringLiteral("user-1"), 10, QStringLiteral("newer"));
    const PendingResultFeedbackItem other = queued(QStringLiteral("user-2"), 30, QStringLiteral("someone else's"));
    queued(std::nullopt, 20, QStringLiteral("nobody's"));
    queued(QStringLiteral("user-1"), 40, QStringLiteral("oldest"));
    LogCapture log;

    testsupport::runTask(manager->retryPendingIfPossible());

    ASSERT_EQ(reports().size(), 3);
    EXPECT_EQ(sentFeedback(0), QStringLiteral("[PalvorinSession] oldest"));
    EXPECT_EQ(sentFeedback(1), QStringLiteral("[PalvorinSession] nobody's"));
    EXPECT_EQ(sentFeedback(2), QStringLiteral("[PalvorinSession] newer"));
    EXPECT_EQ(sentExtra(0).value(QStringLiteral("retry_count")).toString(), QStringLiteral("1"));
    EXPECT_EQ(onDisk().keys(), QList<QUuid>{other.id});
    EXPECT_EQ(onDisk().value(other.id), other);
    EXPECT_EQ(log.messages(QStringLiteral("com.kesto.agent.feedback.result"))
                  .filter(QStringLiteral("Retried result feedback successfully history="))
                  .size(),
              3);
    EXPECT_FALSE(manager->isRetryingPending());
}

TEST_F(ResultFeedbackManagerTest, AnUnreadableQueuedItemDoesNotHoldBackTheOthers)
{
    signIn(QStringLiteral("user-1"));
    const PendingResultFeedbackItem older = queued(QStringLiteral("user-1"), 20, QStringLiteral("older"));
    const PendingResultFeedbackItem newer = queued(QStringLiteral("user-1"), 10, QStringLiteral("newer"));
    PendingResultFeedbackItem unreadable = older;
    unreadable.id = QUuid::createUuid();
    QJsonObject farFuture = unreadable.toJson();
    farFuture.insert(QStringLiteral("createdAt"), 1e300);
    const QJsonArray bad{PendingResultFeedbackItem::uuidText(unreadable.id), farFuture};
    QJsonArray stored;
    for (const PendingResultFeedbackItem &item : {older, newer}) {
        stored.append(PendingResultFeedbackItem::uuidText(item.id));
        stored.append(item.toJson());
    }
    for (const QJsonValue &value : bad)
        stored.append(value);
    QFile file(store->metadataPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(stored).toJson());
    file.close();
    manager.reset();
    store = std::make_unique<PendingResultFeedbackStore>(environment.root());
    manager = std::make_unique<ResultFeedbackManager>(*feedbackService, *store, user, *monitor, *diagnostics, telemetry,
                                                      analytics, RodaLogger(QStringLiteral("feedback.result")),
                                                      [this] { return now; });

    testsupport::runTask(manager->retryPendingIfPossible());

    ASSERT_EQ(reports().size(), 2);
    EXPECT_EQ(sentFeedback(0), QStringLiteral("[PalvorinSession] ") + older.feedbackText);
    EXPECT_EQ(sentFeedback(1), QStringLiteral("[PalvorinSession] ") + newer.feedbackText);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).array(), bad) << "kept as stored, date and all";
}

TEST_F(ResultFeedbackManagerTest, APassNeedsTheNetworkAndASignedInUser)
{
    queued(std::nullopt, 10, QStringLiteral("waiting"));
    testsupport::runTask(manager->retryPendingIfPossible());
    signIn(QStringLiteral("user-1"));
    setOnline(false);
    testsupport::runTask(manager->retryPendingIfPossible());
    EXPECT_EQ(feedbackRequests(), 0);
    EXPECT_EQ(onDisk().cbegin().value().retryCount, 0);

    setOnline(true);
    testsupport::runTask(manager->retryPendingIfPossible());
    EXPECT_EQ(reports().size(), 1);
    EXPECT_TRUE(onDisk().isEmpty());
}

TEST_F(ResultFeedbackManagerTest, OnePassAtATime)
{
    signIn(QStringLiteral("user-1"));
    queued(QStringLiteral("user-1"), 20, QStringLiteral("first"));
    queued(QStringLiteral("user-1"), 10, QStringLiteral("second"));

    QCoro::Task<void> first = manager->retryPendingIfPossible();
    ASSERT_TRUE(manager->isRetryingPending());
    testsupport::runTask(manager->retryPendingIfPossible());
    EXPECT_TRUE(manager->isRetryingPending());
    testsupport::runTask(std::move(first));

    EXPECT_EQ(feedbackRequests(), 2);
    EXPECT_FALSE(manager->isRetryingPending());
}

TEST_F(ResultFeedbackManagerTest, AServerErrorDropsItsItemAndANetworkErrorEndsThePass)
{
    signIn(QStringLiteral("user-1"));
    const PendingResultFeedbackItem first = queued(QStringLiteral("user-1"), 20, QStringLiteral("first"));
    const PendingResultFeedbackItem second = queued(QStringLiteral("user-1"), 10, QStringLiteral("second"));
    service().scriptNext("POST", AppFeedbackService::feedbackPath,
                         DevResponse::envelope(QJsonObject{{QStringLiteral("ok"), QStringLiteral("no")}}));
    now = now.addSecs(5);

    testsupport::runTask(manager->retryPendingIfPossible());
    EXPECT_EQ(feedbackRequests(), 1);
    PendingResultFeedbackStore::Items items = onDisk();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.value(first.id).retryCount, 1);
    EXPECT_EQ(items.value(first.id).lastAttemptAt, now);
    EXPECT_TRUE(items.value(first.id).lastError);
    EXPECT_EQ(items.value(second.id), second);

    service().state().feedback().failNext(520001, QStringLiteral("rejected"));
    LogCapture log;
    testsupport::runTask(manager->retryPendingIfPossible());
    EXPECT_EQ(feedbackRequests(), 3);
    EXPECT_TRUE(onDisk().isEmpty());
    EXPECT_TRUE(
        log.allText().contains(QStringLiteral("Dropped pending result feedback after terminal error history=%1 error=rejected")
                                   .arg(uuidText(first.historyID).toUpper())));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_EQ(sentFeedback(0), QStringLiteral("[PalvorinSession] second"));
}

TEST_F(ResultFeedbackManagerTest, FeedbackGoesOutOnlyUnderTheAccountThatWroteIt)
{
    signIn(QStringLiteral("user-a"));
    // The account changes while the diagnostics are collected.
    QCoro::Task<Outcome> submitting = manager->submit(context(), QStringLiteral("wrong word"), std::nullopt, std::nullopt);
    signIn(QStringLiteral("user-b"));
    EXPECT_EQ(testsupport::runTask(std::move(submitting)).kind, Outcome::Kind::Queued);
    ASSERT_EQ(onDisk().size(), 1);
    EXPECT_EQ(onDisk().cbegin().value().userID, QStringLiteral("user-a"));

    testsupport::runTask(manager->retryPendingIfPossible());
    EXPECT_EQ(feedbackRequests(), 0);
    EXPECT_EQ(onDisk().cbegin().value().retryCount, 0);

    signIn(QStringLiteral("user-a"));
    testsupport::runTask(manager->retryPendingIfPossible());
    ASSERT_EQ(reports().size(), 1);
    EXPECT_EQ(sentExtra(0).value(QStringLiteral("user_id")).toString(), QStringLiteral("user-a"));
    EXPECT_TRUE(onDisk().isEmpty());
}

TEST_F(ResultFeedbackManagerTest, APassEndsWhenTheAccountChanges)
{
    signIn(QStringLiteral("user-a"));
    queued(QStringLiteral("user-a"), 20, QStringLiteral("first"));
    const PendingResultFeedbackItem second = queued(QStringLiteral("user-a"), 10, QStringLiteral("second"));
    const PendingResultFeedbackItem nobodys = queued(std::nullopt, 5, QStringLiteral("nobody's"));

    QCoro::Task<void> pass = manager->retryPendingIfPossible();
    signIn(QStringLiteral("user-b"));
    testsupport::runTask(std::move(pass));

    EXPECT_EQ(feedbackRequests(), 1);
    EXPECT_EQ(onDisk().value(second.id), second);
    EXPECT_EQ(onDisk().value(nobodys.id), nobodys);
    EXPECT_FALSE(manager->isRetryingPending());
}
