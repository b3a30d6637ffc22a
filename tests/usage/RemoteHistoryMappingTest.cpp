#include "usage/RemoteHistoryMapping.h"
#include "usage/RemoteHistoryRecordRules.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <gtest/gtest.h>

using namespace RemoteHistoryRecordRules;
using Item = TranscribeHistoryItem;
using File = TranscribeHistoryItem::Metadata::File;
using Meeting = TranscribeHistoryItem::Metadata::Meeting;
using Kind = UsageHistoryEntry::Kind;

namespace {

QString text(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

Item remoteItem(const char *status = "completed")
{
    Item item;
    item.id = QStringLiteral("9b2f3c1e-0000-4000-8000-00000000000a");
    item.type = QStringLiteral("dictation");
    item.status = QString::fromLatin1(status);
    item.title = QStringLiteral("Server title");
    item.createdAt = QDateTime::fromMSecsSinceEpoch(1'714'552'200'250, Qt::UTC);
    item.updatedAt = item.createdAt.addSecs(5);
    return item;
}

File file(std::optional<double> seconds = std::nullopt)
{
    File f;
    f.durationSeconds = seconds;
    return f;
}

class RemoteHistoryMappingTest : public ::testing::Test
{
protected:
    void SetUp() override { LocalizationManager::resetSharedForTesting(); }
    void TearDown() override { LocalizationManager::resetSharedForTesting(); }
};

TEST_F(RemoteHistoryMappingTest, TextPrefersThePolishedVersionUnlessPolishingFailed)
{
    struct Case
    {
        const char *name;
        Item item;
        std::optional<QString> expected;
    };
    Item errored = remoteItem();
    errored.polishStatus = QStringLiteral("Errored");
    errored.transcriptText = QStringLiteral(" a ");
    errored.polishedText = QStringLiteral("b");
    Item failedNoRaw = remoteItem();
    failedNoRaw.polishStatus = QStringLiteral(" ");
    failedNoRaw.metadata.file = file();
    failedNoRaw.metadata.file->polishStatus = QStringLiteral("failed");
    failedNoRaw.polishedText = QStringLiteral("polished");
    Item previewOnly = remoteItem();
    previewOnly.metadata.file = file();
    previewOnly.metadata.file->transcriptPreview = QStringLiteral(" preview ");
    Item polishedFile = remoteItem();
    polishedFile.polishedText = QStringLiteral("  ");
    polishedFile.transcriptText = QStringLiteral("raw");
    polishedFile.metadata.file = file();
    polishedFile.metadata.file->polishedTranscript = QStringLiteral("from file");
    const Case cases[] = {
        {"polishing errored: the raw text", errored, QStringLiteral("a")},
        {"polishing failed without a raw text: the polished one", failedNoRaw, QStringLiteral("polished")},
        {"only a preview", previewOnly, QStringLiteral("preview")},
        {"a blank polished text passes to the file's", polishedFile, QStringLiteral("from file")},
        {"nothing at all", remoteItem(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preferredText(c.item), c.expected);
    }
    EXPECT_EQ(effectivePolishStatus(failedNoRaw), QStringLiteral("failed"));
    EXPECT_EQ(effectivePolishError(failedNoRaw), std::nullopt);
}

TEST_F(RemoteHistoryMappingTest, StatusTextsNameTheOutcome)
{
    Item inlineDone = remoteItem("COMPLETED");
    inlineDone.metadata.file = file();
    inlineDone.metadata.file->isInline = true;
    Item meetingDone = remoteItem("completed");
    meetingDone.metadata.file = file();
    meetingDone.metadata.meeting = Meeting();
    const std::pair<Item, QString> cases[] = {
        {inlineDone, text("usage_realtime_transcription_completed")},
        {meetingDone, text("usage_meeting_analysis_completed")},
        {remoteItem("completed"), text("usage_transcription_completed")},
        {remoteItem("Failed"), text("app_transcription_failed")},
        {remoteItem("processing"), text("usage_transcription_in_progress")},
        {remoteItem("pending"), text("usage_waiting_for_transcription")},
        {remoteItem("Archived"), QStringLiteral("Archived")},
    };
    for (const auto &[item, expected] : cases)
        EXPECT_EQ(remoteStatusText(item), expected) << item.status.toStdString();
}

TEST_F(RemoteHistoryMappingTest, ARecordBecomesAnEntryWithItsServerFieldsInTheExtras)
{
    Item item = remoteItem();
    item.sessionID = QStringLiteral("sess-1");
    item.requestID = QStringLiteral("req-1");
    item.deviceID = QStringLiteral("laptop");
    item.completedAt = item.updatedAt;
    item.transcriptText = QStringLiteral("hello world");
    item.metadata.file = file(-2.0);
    item.metadata.file->isInline = false;
    item.metadata.file->fileName = QStringLiteral("a.wav");
    item.metadata.file->actionType = QStringLiteral("  paste \n");
    item.metadata.file->personaMask = QStringLiteral("   ");
    item.metadata.file->summaryAvailable = true;
    item.metadata.file->artifactPaths.audio = QStringLiteral("audio/a.wav");
    item.metadata.file->artifactPaths.notes = QString();

    const UsageHistoryEntry entry = makeHistoryEntry(item, QStringLiteral("this-device"));
    EXPECT_EQ(entry.id, QUuid(item.id));
    EXPECT_EQ(entry.kind, Kind::dictation);
    EXPECT_EQ(entry.timestamp, item.createdAt);
    EXPECT_EQ(entry.title, QStringLiteral("sess-1"));
    EXPECT_EQ(entry.summary, QStringLiteral("hello world"));
    EXPECT_EQ(entry.words, 2);
    EXPECT_EQ(entry.durationSeconds, 0.0);
    EXPECT_EQ(entry.fullText, QStringLiteral("hello world"));
    EXPECT_EQ(entry.context.appName, text("usage_remote_transcription"));
    EXPECT_EQ(entry.context.deviceID, QStringLiteral("laptop"));
    EXPECT_EQ(entry.context.requestID, QStringLiteral("req-1"));
    const QMap<QString, QString> expected{
        {"remoteHistory", "true"},
        {"remoteId", item.id},
        {"status", "completed"},
        {"type", "dictation"},
        {"createdAt", "2024-05-01T08:30:00.250Z"},
        {"updatedAt", "2024-05-01T08:30:05.250Z"},
        {"completedAt", "2024-05-01T08:30:05.250Z"},
        {"requestId", "req-1"},
        {"sessionId", "sess-1"},
        {"remoteTitle", "sess-1"},
        {"deviceLabel", "laptop"},
        {"mode", "batch"},
        {"fileName", "a.wav"},
        {"actionType", "paste"},
        {"summaryAvailable", "true"},
        {"notesAvailable", "false"},
        {"durationSeconds", "-2.00"},
        {"audioPath", "audio/a.wav"},
    };
    EXPECT_EQ(entry.context.extra, expected);
}

TEST_F(RemoteHistoryMappingTest, TitlesDevicesKindsAndDurationsFallBackInOrder)
{
    struct Case
    {
        const char *name;
        Item item;
        QString title;
        Kind kind;
        QString deviceID;
        std::optional<double> duration;
    };
    Item titled = remoteItem();
    titled.sessionID = QString();
    titled.deviceID = QString();
    Item untitledMeeting = remoteItem("FAILED");
    untitledMeeting.title = QString();
    untitledMeeting.type = QStringLiteral("Team-MEETING");
    Item both = remoteItem();
    both.metadata.file = file(3.0);
    both.metadata.meeting = Meeting();
    both.metadata.meeting->durationSeconds = 9.0;
    Item meetingOnly = remoteItem();
    meetingOnly.metadata.meeting = Meeting();
    meetingOnly.metadata.meeting->durationSeconds = std::nan("");
    meetingOnly.metadata.meeting->finalTextPreview = QStringLiteral(" notes ");
    const Case cases[] = {
        {"an empty session falls back to the title; an empty device stays empty", titled, QStringLiteral("Server title"),
         Kind::dictation, QString(), std::nullopt},
        {"a failed meeting by its type", untitledMeeting, text("usage_remote_meeting"), Kind::meetingFailure,
         QStringLiteral("this-device"), std::nullopt},
        {"the file's duration wins over the meeting's", both, QStringLiteral("Server title"), Kind::meeting,
         QStringLiteral("this-device"), 3.0},
        {"a meeting duration that is no number counts 0", meetingOnly, QStringLiteral("Server title"), Kind::meeting,
         QStringLiteral("this-device"), 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UsageHistoryEntry entry = makeHistoryEntry(c.item, QStringLiteral("this-device"));
        EXPECT_EQ(entry.title, c.title);
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.context.deviceID, c.deviceID);
        EXPECT_EQ(entry.durationSeconds, c.duration);
        EXPECT_FALSE(entry.hasExtra(QStringLiteral("deviceLabel")));
    }
    // Meeting metadata, written after the file's, replaces its flags, duration and paths.
    both.metadata.meeting->summaryAvailable = false;
    both.metadata.file->summaryAvailable = true;
    both.metadata.file->artifactPaths.audio = QStringLiteral("file-audio");
    both.metadata.meeting->artifactPaths.audio = QStringLiteral("meeting-audio");
    const UsageHistoryEntry merged = makeHistoryEntry(both, QString());
    EXPECT_EQ(merged.extraValue(QStringLiteral("summaryAvailable")), QStringLiteral("false"));
    EXPECT_EQ(merged.extraValue(QStringLiteral("durationSeconds")), QStringLiteral("9.00"));
    EXPECT_EQ(merged.extraValue(QStringLiteral("audioPath")), QStringLiteral("meeting-audio"));
    // Without any text, the status worded for people stands in.
    EXPECT_EQ(merged.fullText, text("usage_meeting_analysis_completed"));
    EXPECT_EQ(makeHistoryEntry(meetingOnly, QString()).fullText, QStringLiteral("notes"));

    Item notAUuid = remoteItem();
    notAUuid.id = QStringLiteral("record-7");
    EXPECT_NE(makeHistoryEntry(notAUuid, QString()).id, makeHistoryEntry(notAUuid, QString()).id);
    EXPECT_EQ(makeHistoryEntry(notAUuid, QString()).extraValue(QStringLiteral("remoteId")), QStringLiteral("record-7"));
}

} // namespace
