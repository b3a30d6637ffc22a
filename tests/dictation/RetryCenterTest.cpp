#include "dictation/RetryOperations.h"
#include "dictation/RodaRetryCenter.h"

#include "tests/dictation/CoordinatorFixture.h"
#include "tests/support/TestEnvironment.h"

#include "core/Localization.h"
#include "core/NotificationCenter.h"
#include "core/UserDefaults.h"
#include "dictation/OutcomeRecording.h"
#include "speech/ASRError.h"
#include "speech/OfflineRecordingStore.h"
#include "tools/dev-service/BatchRecognitionScript.h"
#include "usage/UsageDashboardViewModel.h"
#include "usage/UsageStore.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QString retrySessionID = QStringLiteral("0f3c2a4e-6b1d-4c55-9a7e-2d8f1b3c4d5e");
const QString selection = QStringLiteral("the confidential paragraph the user selected");

QByteArray wav(char fill)
{
    return QByteArray(64, fill);
}

// The failure row of a dictation whose recording was kept, as the coordinator writes it.
UsageHistoryEntry failureRow(const QUuid &keptItem)
{
    UsageHistoryEntry row;
    row.id = QUuid::createUuid();
    row.kind = UsageHistoryEntry::Kind::dictationFailure;
    row.timestamp = QDateTime::currentDateTimeUtc();
    row.context.extra = QMap<QString, QString>{{QStringLiteral("retry_id"), OfflineTranscriptionItem::idText(keptItem)}};
    return row;
}

// The stores as the program keeps them on disk; reopen() is a restart of the program.
struct Stores
{
    Stores() { reopen(); }

    void reopen()
    {
        center.reset();
        usage.reset();
        offline.reset();
        defaults = std::make_unique<UserDefaults>(environment.settingsFilePath());
        usage = std::make_unique<UsageStore>(*defaults, QStringLiteral("device-7"));
        offline = std::make_unique<OfflineRecordingStore>(environment.root() + QStringLiteral("/offline"));
        center = std::make_unique<RodaRetryCenter>(*offline, *usage);
    }

    OfflineTranscriptionItem keep(char fill, const QString &behavior = QStringLiteral("inject"),
                                  const std::optional<QString> &userID = std::nullopt)
    {
        OfflineTranscriptionItem details;
        details.userID = userID;
        details.sessionID = retrySessionID;
        details.duration = 1.5;
        details.sampleRate = 16000;
        details.channelCount = 1;
        details.behavior = behavior;
        details.canRequestInlinePolish = true;
        ASRInstructionAction instruction;
        instruction.type = QStringLiteral("persona");
        return *offline->add(wav(fill), details, instruction);
    }

    // A failure row naming a kept recording, persisted as the coordinator leaves it.
    QUuid writeFailureRow(const QUuid &keptItem)
    {
        const UsageHistoryEntry row = failureRow(keptItem);
        usage->appendHistory(row);
        usage->persist();
        return row.id;
    }

    bool audioExists(const OfflineTranscriptionItem &item) const { return QFile::exists(offline->audioFilePath(item)); }

    TestEnvironment environment;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<UsageStore> usage;
    std::unique_ptr<OfflineRecordingStore> offline;
    std::unique_ptr<RodaRetryCenter> center;
};

RodaRetryPayload payloadFor(const OfflineTranscriptionItem &item)
{
    RodaRetryPayload payload;
    payload.offlineItemID = item.id;
    payload.dictationSessionID = item.sessionID;
    return payload;
}

TEST(RetryCenterStoreTest, StoringAgainKeepsTheSameRecordingAndDeletesAReplacedOne)
{
    Stores stores;
    const OfflineTranscriptionItem first = stores.keep('a');
    const OfflineTranscriptionItem second = stores.keep('b');
    const QUuid row = QUuid::createUuid();

    stores.center->store(payloadFor(first), row);
    stores.center->store(payloadFor(first), row);
    EXPECT_TRUE(stores.offline->item(first.id).has_value());

    stores.center->store(payloadFor(second), row);
    EXPECT_FALSE(stores.offline->item(first.id).has_value());
    EXPECT_FALSE(stores.audioExists(first));
    EXPECT_EQ(stores.center->payload(row)->offlineItemID, second.id);
    EXPECT_EQ(stores.center->audio(*stores.center->payload(row))->wavData, wav('b'));

    stores.center->remove(row);
    EXPECT_FALSE(stores.center->payload(row).has_value());
    EXPECT_FALSE(stores.audioExists(second));
}

TEST(RetryCenterStoreTest, AfterARestartThePayloadIsRebuiltFromTheRowAndTheKeptRecording)
{
    const struct
    {
        const char *behavior;
        RecordingCompletionBehavior expected;
    } cases[] = {
        {"toast", RecordingCompletionBehavior::toast},
        {"inject", RecordingCompletionBehavior::inject},
        {"Toast", RecordingCompletionBehavior::inject},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behavior);
        Stores stores;
        const OfflineTranscriptionItem item = stores.keep('a', QLatin1String(c.behavior));
        const QUuid row = stores.writeFailureRow(item.id);
        stores.reopen();

        const std::optional<RodaRetryPayload> payload = stores.center->payload(row);
        ASSERT_TRUE(payload.has_value());
        EXPECT_EQ(payload->offlineItemID, item.id);
        EXPECT_EQ(payload->dictationSessionID, retrySessionID);
        EXPECT_EQ(payload->behavior, c.expected);
        EXPECT_TRUE(payload->canRequestInlinePolish);
        ASSERT_TRUE(payload->instructionAction.has_value());
        EXPECT_EQ(payload->instructionAction->type, QStringLiteral("persona"));
        EXPECT_EQ(stores.center->audio(*payload)->duration, 1.5);
    }
}

TEST(RetryCenterStoreTest, NoPayloadWithoutARetryIDOrWithoutTheKeptRecording)
{
    Stores stores;
    UsageHistoryEntry plain = failureRow(QUuid::createUuid());
    plain.context.extra.reset();
    stores.usage->appendHistory(plain);
    const QUuid orphan = stores.writeFailureRow(QUuid::createUuid());

    EXPECT_FALSE(stores.center->payload(plain.id).has_value());
    EXPECT_FALSE(stores.center->payload(orphan).has_value());
    EXPECT_FALSE(stores.center->payload(QUuid::createUuid()).has_value());
}

// After a restart no payload was registered in this run; the history page's delete and clear
// still delete the recordings their rows named.
TEST(RetryCenterStoreTest, DeletingRowsAfterARestartDeletesTheirKeptRecordings)
{
    Stores stores;
    const OfflineTranscriptionItem deleted = stores.keep('a');
    const OfflineTranscriptionItem cleared = stores.keep('b');
    const QUuid deletedRow = stores.writeFailureRow(deleted.id);
    stores.writeFailureRow(cleared.id);
    stores.reopen();
    UsageDashboardOptions options;
    options.retryPayloads = std::shared_ptr<RetryPayloadRegistry>(stores.center.get(), [](RetryPayloadRegistry *) {});
    UsageDashboardViewModel dashboard(*stores.usage, nullptr, nullptr, RodaLogger(QStringLiteral("usage.dashboard")), options);

    ASSERT_TRUE(QCoro::waitFor(dashboard.deleteHistoryEntry(deletedRow)));
    EXPECT_FALSE(stores.audioExists(deleted));
    EXPECT_TRUE(stores.audioExists(cleared));

    ASSERT_TRUE(QCoro::waitFor(dashboard.clearHistory()));
    EXPECT_FALSE(stores.audioExists(cleared));
    EXPECT_TRUE(stores.offline->items().isEmpty());
}

// A user who leaves keeps their recordings (and those of older runs their history names) on disk
// with their failure rows; the next user can retry none of them, and the rows and retries come back
// when their user signs in again, also after a restart.
TEST(RetryCenterStoreTest, ALeavingUsersRecordingsStayTheirsAndComeBackWithTheirRows)
{
    const QString ann = QStringLiteral("user-ann");
    const QString bob = QStringLiteral("user-bob");
    Stores stores;
    stores.center->restoreForUser(ann);
    const OfflineTranscriptionItem annsItem = stores.keep('a', QStringLiteral("inject"), ann);
    const OfflineTranscriptionItem olderItem = stores.keep('b');
    const QUuid annsRow = stores.writeFailureRow(annsItem.id);
    const QUuid olderRow = stores.writeFailureRow(olderItem.id);

    stores.center->keepForLeavingUser(ann);
    stores.usage->resetAll();
    stores.reopen();
    stores.center->restoreForUser(bob);
    EXPECT_TRUE(stores.usage->history().isEmpty());
    EXPECT_EQ(stores.offline->items().size(), 2);
    EXPECT_EQ(stores.offline->item(olderItem.id)->userID, ann);
    const QUuid bobsRowToAnnsItem = stores.writeFailureRow(annsItem.id);
    EXPECT_FALSE(stores.center->payload(bobsRowToAnnsItem).has_value());
    EXPECT_FALSE(stores.center->payload(annsRow).has_value());

    stores.center->keepForLeavingUser(bob);
    stores.usage->resetAll();
    stores.center->restoreForUser(ann);
    QSet<QUuid> rows;
    for (const UsageHistoryEntry &entry : stores.usage->history())
        rows.insert(entry.id);
    EXPECT_EQ(rows, (QSet<QUuid>{olderRow, annsRow}));
    EXPECT_EQ(stores.center->payload(annsRow)->offlineItemID, annsItem.id);
    EXPECT_EQ(stores.center->audio(*stores.center->payload(olderRow))->wavData, wav('b'));
    for (const OfflineTranscriptionItem &item : {annsItem, olderItem})
        EXPECT_TRUE(stores.audioExists(item));
}

TEST(RetryCenterStoreTest, AudioIsAbsentOnceTheFileIsGone)
{
    Stores stores;
    const OfflineTranscriptionItem item = stores.keep('a');
    ASSERT_TRUE(QFile::remove(stores.offline->audioFilePath(item)));
    EXPECT_FALSE(stores.center->audio(payloadFor(item)).has_value());
    EXPECT_FALSE(stores.center->audio(payloadFor(OfflineTranscriptionItem())).has_value());
}

TEST(RetryFailureMessageTest, EachRecognitionErrorHasItsMessage)
{
    const struct
    {
        std::exception_ptr error;
        QString expected;
    } cases[] = {
        {std::make_exception_ptr(ASRError::backend(QStringLiteral("500"), QStringLiteral("busy"), ASRFailureSource::Http)),
         QStringLiteral("重试失败：busy")},
        {std::make_exception_ptr(ASRError::transport(QStringLiteral("timed out"), ASRFailureSource::Http)),
         QStringLiteral("重试失败：timed out")},
        {std::make_exception_ptr(ASRError::notAuthenticated()),
         localizedString(QStringLiteral("app_retry_failed_sign_in_first"))},
        {std::make_exception_ptr(ASRError::privacyModeEnabled()),
         localizedString(QStringLiteral("app_retry_failed_privacy_mode_enabled"))},
        {std::make_exception_ptr(ASRError::invalidResponse()),
         localizedString(QStringLiteral("app_retry_failed_voice_service_error"))},
        {std::make_exception_ptr(ASRError::unauthorized()),
         localizedString(QStringLiteral("app_retry_failed_credentials_expired_refresh"))},
        {std::make_exception_ptr(ASRError::permissionDenied()),
         localizedString(QStringLiteral("app_retry_failed_insufficient_available_duration"))},
        {std::make_exception_ptr(std::runtime_error("other")),
         localizedString(QStringLiteral("app_retry_failed_voice_service_unavailable"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(RetryOperations::retryFailureMessage(c.error), c.expected);
    }
}

// Retries through the coordinator, against the dev service's batch recognition.
class RetryCenterTest : public CoordinatorTest
{
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        for (const QString &name : {NotificationName::flowRetrySuccessToast, NotificationName::flowRetryFailedToast})
            NotificationCenter::defaultCenter().observe(name, &m_observer,
                                                        [this, name](const QVariantMap &) { posted.append(name); });
    }

    // A failed dictation whose recording was kept, as the processing step leaves it: the clip, the
    // failure row naming it, and the payload under the row.
    QUuid keepFailedDictation(const RecordedClip &recording)
    {
        ASRInstructionAction instruction;
        instruction.type = QStringLiteral("command");
        instruction.selectionText = selection;
        const std::optional<QUuid> kept = coordinator().retry().persistRetryClip(
            recording, retrySessionID, editor(), QStringLiteral("req-1"), instruction, RecordingCompletionBehavior::inject, true);
        EXPECT_TRUE(kept.has_value());
        keptItem = kept.value_or(QUuid());
        const QUuid row = coordinator().outcome().recordFailureHistory(
            localizedString(QStringLiteral("app_transcription_failed")), QStringLiteral("req-1"), kept);
        coordinator().retry().registerRetryPayload(row, kept, retrySessionID, instruction, RecordingCompletionBehavior::inject,
                                                   editor(), true);
        return row;
    }

    bool hasRow(const QUuid &id) const
    {
        const QList<UsageHistoryEntry> &history = usageStore->history();
        return std::any_of(history.cbegin(), history.cend(), [&](const UsageHistoryEntry &entry) { return entry.id == id; });
    }

    bool waitForOutcome(qsizetype count = 1)
    {
        return waitFor([&] { return posted.size() >= count && !coordinator().retry().isRetrying(lastRow); });
    }

    devservice::BatchRecognitionScript &batch() { return devservice::BatchRecognitionScript::of(service()); }

    QStringList posted;
    QUuid keptItem;
    QUuid lastRow;

private:
    QObject m_observer;
};

TEST_F(RetryCenterTest, KeptRecordingIsKeptWithItsDetailsButWithoutTheSelectedText)
{
    keepFailedDictation(clip(1.2));
    const std::optional<OfflineTranscriptionItem> item = offlineStore->item(keptItem);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->sessionID, retrySessionID);
    EXPECT_EQ(item->appName, QStringLiteral("gedit"));
    EXPECT_EQ(item->targetBundleID, QStringLiteral("Gedit"));
    EXPECT_EQ(item->requestID, QStringLiteral("req-1"));
    EXPECT_EQ(item->behavior, QStringLiteral("inject"));
    EXPECT_DOUBLE_EQ(item->duration, 1.2);
    EXPECT_EQ(item->sampleRate, 16000);

    ASSERT_TRUE(item->instructionActionData.has_value());
    EXPECT_TRUE(item->instructionActionData->contains("command"));
    EXPECT_FALSE(item->instructionActionData->contains(selection.toUtf8()));
}

TEST_F(RetryCenterTest, SuccessfulRetryRecognisesTheKeptAudioAndClearsTheFailure)
{
    lastRow = keepFailedDictation(clip(1.2));
    batch().scriptNext(devservice::BatchRecognitionAnswer::transcript(QStringLiteral("retried words")));

    retryCenter->retryFailedDictation(lastRow);

    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(posted, QStringList{NotificationName::flowRetrySuccessToast});
    EXPECT_FALSE(hasRow(lastRow));
    EXPECT_FALSE(retryCenter->payload(lastRow).has_value());
    EXPECT_FALSE(offlineStore->item(keptItem).has_value());
}

TEST_F(RetryCenterTest, FailedRecognitionKeepsEverythingSoASecondRetryCanSucceed)
{
    lastRow = keepFailedDictation(clip(1.2));
    batch().scriptNext(devservice::BatchRecognitionAnswer::businessError(650001, QStringLiteral("no time left")));

    retryCenter->retryFailedDictation(lastRow);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(posted, QStringList{NotificationName::flowRetryFailedToast});
    EXPECT_TRUE(hasRow(lastRow));
    EXPECT_TRUE(offlineStore->item(keptItem).has_value());

    retryCenter->retryFailedDictation(lastRow);
    ASSERT_TRUE(waitForOutcome(2));
    EXPECT_EQ(posted.last(), NotificationName::flowRetrySuccessToast);
    EXPECT_FALSE(hasRow(lastRow));
    EXPECT_FALSE(offlineStore->item(keptItem).has_value());
}

TEST_F(RetryCenterTest, TooShortRecordingIsRefusedAndItsRowRemoved)
{
    state().minimumRecordingDuration = 0.3;
    lastRow = keepFailedDictation(clip(0.4));

    retryCenter->retryFailedDictation(lastRow);

    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(posted, QStringList{NotificationName::flowRetryFailedToast});
    EXPECT_FALSE(hasRow(lastRow));
    EXPECT_FALSE(offlineStore->item(keptItem).has_value());
    EXPECT_EQ(
        recordingViewModel.status(),
        RecordingStatus::error(localizedString(QStringLiteral("roda_dashboard_recording_below_threshold_retry_unavailable"))));
}

TEST_F(RetryCenterTest, MissingAudioDropsThePayloadButKeepsTheRow)
{
    lastRow = keepFailedDictation(clip(1.2));
    ASSERT_TRUE(QFile::remove(offlineStore->audioFilePath(*offlineStore->item(keptItem))));

    retryCenter->retryFailedDictation(lastRow);

    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(posted, QStringList{NotificationName::flowRetryFailedToast});
    EXPECT_TRUE(hasRow(lastRow));
    EXPECT_FALSE(retryCenter->payload(lastRow).has_value());
    EXPECT_FALSE(offlineStore->item(keptItem).has_value());
}

TEST_F(RetryCenterTest, RowWithoutAKeptRecordingOnlyReportsTheFailure)
{
    lastRow = coordinator().outcome().recordFailureHistory(QStringLiteral("failed"), std::nullopt, std::nullopt);
    const qsizetype rows = usageStore->history().size();

    retryCenter->retryFailedDictation(lastRow);

    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(posted, QStringList{NotificationName::flowRetryFailedToast});
    EXPECT_EQ(usageStore->history().size(), rows);
}

TEST_F(RetryCenterTest, WithoutACoordinatorTheRetryDoesNothing)
{
    lastRow = keepFailedDictation(clip(1.2));
    retryCenter->setCoordinator(nullptr);

    retryCenter->retryFailedDictation(lastRow);

    EXPECT_FALSE(coordinator().retry().isRetrying(lastRow));
    EXPECT_TRUE(hasRow(lastRow));
    EXPECT_TRUE(offlineStore->item(keptItem).has_value());
}

} // namespace
