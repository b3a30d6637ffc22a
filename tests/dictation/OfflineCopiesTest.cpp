#include "dictation/OfflineCopies.h"

#include "core/Localization.h"
#include "dictation/ProcessingRun.h"
#include "dictation/TranscriptionProcessing.h"
#include "tests/dictation/CoordinatorFixture.h"
#include "tests/dictation/StartedTask.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace {

using Telemetry = FeedbackTelemetryStore::Event;

const QString reason = QStringLiteral("实时转写心跳丢失");
const QString logStep = QStringLiteral("asr.ws.heartbeat.lost");

class OfflineCopiesTest : public CoordinatorTest
{
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        ASSERT_TRUE(waitFor([&] { return connectivity->isOnline(); }));
    }

    ProcessingRun run(std::optional<RunningApplication> target = editor())
    {
        ProcessingRun run;
        run.clip = clip(0.8);
        run.request.requestID = QUuid::createUuid().toString(QUuid::Id128);
        run.request.sessionID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        run.request.targetApp = std::move(target);
        run.request.behavior = RecordingCompletionBehavior::toast;
        run.keptInstruction = ASRInstructionAction{};
        run.keptInstruction->type = QStringLiteral("polish");
        run.canRequestInlinePolish = true;
        return run;
    }

    void persist(const ProcessingRun &run)
    {
        OfflineCopies(coordinator())
            .persistOfflineRecording(run, reason, logStep, {{QStringLiteral("heartbeatStage"), QStringLiteral("post_wait")}},
                                     {.panel = localizedString(QStringLiteral("app_network_disconnected_reconnect")),
                                      .history = localizedString(QStringLiteral("app_network_unavailable_click_retry")),
                                      .panelNotKept = QStringLiteral("panel: not kept"),
                                      .historyNotKept = QStringLiteral("history: not kept")});
    }

    QList<UsageHistoryEntry> failureRows(const QString &requestID) const
    {
        QList<UsageHistoryEntry> rows;
        for (const UsageHistoryEntry &entry : usageStore->history()) {
            if (entry.kind == UsageHistoryEntry::Kind::dictationFailure && entry.context.requestID == requestID)
                rows.append(entry);
        }
        return rows;
    }

    QList<OfflineTranscriptionItem> itemsOfSession(const QString &sessionID) const
    {
        QList<OfflineTranscriptionItem> items;
        for (const OfflineTranscriptionItem &item : offlineStore->items()) {
            if (item.sessionID == sessionID)
                items.append(item);
        }
        return items;
    }
};

// The recording is kept in the store, the failure row points to it, a retry payload is stored
// under the row, and the capsule says why.
TEST_F(OfflineCopiesTest, KeepsTheRecordingWithAFailureRowAndARetryPayload)
{
    struct Case
    {
        const char *name;
        std::optional<RunningApplication> target;
    };
    for (const Case &c : {Case{"into an application", editor()}, Case{"without a target application", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        const ProcessingRun copy = run(c.target);
        persist(copy);

        const QList<OfflineTranscriptionItem> items = itemsOfSession(copy.sessionID());
        ASSERT_EQ(items.size(), 1);
        const OfflineTranscriptionItem &item = items.first();
        EXPECT_EQ(item.requestID, copy.requestID());
        EXPECT_EQ(item.duration, 0.8);
        EXPECT_EQ(item.behavior, QStringLiteral("toast"));
        EXPECT_TRUE(item.canRequestInlinePolish);
        EXPECT_EQ(item.appName, c.target ? c.target->localizedName : std::nullopt);
        EXPECT_EQ(item.targetBundleID, c.target ? c.target->bundleIdentifier : std::nullopt);
        EXPECT_TRUE(QFile::exists(offlineStore->audioFilePath(item)));

        const QList<UsageHistoryEntry> rows = failureRows(copy.requestID());
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().context.extra.value_or(QMap<QString, QString>()).value(QStringLiteral("retry_id")),
                  OfflineTranscriptionItem::idText(item.id));
        const std::optional<RodaRetryPayload> payload = retryCenter->payload(rows.first().id);
        ASSERT_TRUE(payload.has_value());
        EXPECT_EQ(payload->offlineItemID, item.id);
        EXPECT_EQ(payload->dictationSessionID, copy.sessionID());
        EXPECT_EQ(recordingViewModel.status(),
                  RecordingStatus::error(localizedString(QStringLiteral("app_network_disconnected_reconnect"))));
    }
}

TEST_F(OfflineCopiesTest, RecordsTheReasonWithTheRouteAndTheRequest)
{
    const ProcessingRun copy = run();
    persist(copy);
    const Telemetry event = telemetry.events().last();
    EXPECT_EQ(event.category, QStringLiteral("ws"));
    EXPECT_EQ(event.name, logStep);
    EXPECT_EQ(event.message, reason);
    const QMap<QString, QString> expected{{QStringLiteral("heartbeatStage"), QStringLiteral("post_wait")},
                                          {QStringLiteral("sessionID"), copy.sessionID()},
                                          {QStringLiteral("requestID"), copy.requestID()},
                                          {QStringLiteral("networkMode"), QStringLiteral("proxy")},
                                          {QStringLiteral("networkStatus"), QStringLiteral("online")}};
    EXPECT_EQ(event.extra, expected);
}

// A later dictation owns the capsule: the copy is kept in full, the capsule is left alone.
TEST_F(OfflineCopiesTest, ASuppressedRequestLeavesTheCapsuleAlone)
{
    const ProcessingRun copy = run();
    state().suppressedResultRequestIDs.insert(copy.requestID());
    recordingViewModel.setStatus(RecordingStatus::listening());
    persist(copy);
    EXPECT_EQ(recordingViewModel.status(), RecordingStatus::listening());
    EXPECT_EQ(itemsOfSession(copy.sessionID()).size(), 1);
    EXPECT_EQ(failureRows(copy.requestID()).size(), 1);
}

TEST_F(OfflineCopiesTest, TwoCopiesOfOneSessionAreTwoFiles)
{
    const ProcessingRun copy = run();
    persist(copy);
    persist(copy);
    const QList<OfflineTranscriptionItem> items = itemsOfSession(copy.sessionID());
    ASSERT_EQ(items.size(), 2);
    EXPECT_NE(items[0].fileName, items[1].fileName);
}

// What the user had selected when dictating a command never rests on disk with the copy.
TEST_F(OfflineCopiesTest, TheSelectedTextIsNotKept)
{
    focusTextField(QStringLiteral("dear bank, my pin is 4711"), QStringLiteral("my pin is 4711"));
    ASSERT_EQ(testsupport::runTask(voiceAgent->peekSelection(editor())), QStringLiteral("my pin is 4711"));
    setOnline(false);
    ASSERT_TRUE(waitFor([&] { return !connectivity->isOnline(); }));
    DictationRequest request;
    request.requestID = QUuid::createUuid().toString(QUuid::Id128);
    request.sessionID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    request.targetApp = editor();
    StartedTask<void> task(coordinator().processing().processTranscription(clip(1.0), request, clock->now(), false));
    ASSERT_TRUE(waitFor([&] { return task.done(); }));

    const QList<OfflineTranscriptionItem> items = itemsOfSession(request.sessionID);
    ASSERT_EQ(items.size(), 1);
    QFile index(offlineStore->metadataPath());
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray stored = index.readAll();
    EXPECT_FALSE(stored.contains("4711"));
    EXPECT_FALSE(items.first().instructionActionData.value_or(QByteArray()).contains("4711"));
}

} // namespace
