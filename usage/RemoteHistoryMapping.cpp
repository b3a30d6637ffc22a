#include "usage/RemoteHistoryMapping.h"

#include "usage/RemoteHistoryRecordRules.h"
#include "usage/UsageStore.h"

#include "core/Localization.h"

#include <cmath>

namespace {

using Metadata = TranscribeHistoryItem::Metadata;
using Extras = QMap<QString, QString>;

QString isoText(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODateWithMs);
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void insertNonEmpty(Extras &extras, const QString &key, const std::optional<QString> &value)
{
    if (value && !value->isEmpty())
        extras.insert(key, *value);
}

void insertArtifactPaths(Extras &extras, const TranscribeHistoryItem::ArtifactPaths &paths)
{
    insertNonEmpty(extras, QStringLiteral("transcriptPath"), paths.transcript);
    insertNonEmpty(extras, QStringLiteral("audioPath"), paths.audio);
    insertNonEmpty(extras, QStringLiteral("summaryPath"), paths.summary);
    insertNonEmpty(extras, QStringLiteral("notesPath"), paths.notes);
}

void insertFileExtras(Extras &extras, const Metadata::File &file)
{
    extras.insert(QStringLiteral("mode"), file.isInline ? QStringLiteral("inline") : QStringLiteral("batch"));
    insertNonEmpty(extras, QStringLiteral("fileName"), file.fileName);
    insertNonEmpty(extras, QStringLiteral("actionType"),
                   file.actionType ? std::optional(file.actionType->trimmed()) : std::nullopt);
    insertNonEmpty(extras, QStringLiteral("personaMask"),
                   file.personaMask ? std::optional(file.personaMask->trimmed()) : std::nullopt);
    extras.insert(QStringLiteral("summaryAvailable"), flag(file.summaryAvailable));
    extras.insert(QStringLiteral("notesAvailable"), flag(file.notesAvailable));
    if (file.durationSeconds)
        extras.insert(QStringLiteral("durationSeconds"), QString::asprintf("%.2f", *file.durationSeconds));
    insertNonEmpty(extras, QStringLiteral("transcriptPreview"), file.transcriptPreview);
    insertNonEmpty(extras, QStringLiteral("polishedTranscript"), file.polishedTranscript);
    insertNonEmpty(extras, QStringLiteral("originalTranscript"), file.originalTranscript);
    insertArtifactPaths(extras, file.artifactPaths);
}

void insertMeetingExtras(Extras &extras, const Metadata::Meeting &meeting)
{
    extras.insert(QStringLiteral("summaryAvailable"), flag(meeting.summaryAvailable));
    extras.insert(QStringLiteral("notesAvailable"), flag(meeting.notesAvailable));
    if (meeting.durationSeconds)
        extras.insert(QStringLiteral("durationSeconds"), QString::asprintf("%.2f", *meeting.durationSeconds));
    insertNonEmpty(extras, QStringLiteral("meetingPreview"), meeting.finalTextPreview);
    insertArtifactPaths(extras, meeting.artifactPaths);
}

// Later keys replace earlier ones: the meeting's metadata wins over the file's.
Extras remoteExtras(const TranscribeHistoryItem &item)
{
    Extras extras{
        {QStringLiteral("remoteHistory"), QStringLiteral("true")},
        {QStringLiteral("remoteId"), item.id},
        {QStringLiteral("status"), item.status},
        {QStringLiteral("type"), item.type},
        {QStringLiteral("createdAt"), isoText(item.createdAt)},
        {QStringLiteral("updatedAt"), isoText(item.updatedAt)},
    };
    if (item.completedAt)
        extras.insert(QStringLiteral("completedAt"), isoText(*item.completedAt));
    insertNonEmpty(extras, QStringLiteral("requestId"), item.requestID);
    insertNonEmpty(extras, QStringLiteral("sessionId"), item.sessionID);
    insertNonEmpty(extras, QStringLiteral("remoteTitle"), item.sessionID);
    insertNonEmpty(extras, QStringLiteral("deviceLabel"), item.deviceID);
    insertNonEmpty(extras, QStringLiteral("polishStatus"), RemoteHistoryRecordRules::effectivePolishStatus(item));
    insertNonEmpty(extras, QStringLiteral("polishError"), RemoteHistoryRecordRules::effectivePolishError(item));
    if (item.metadata.file)
        insertFileExtras(extras, *item.metadata.file);
    if (item.metadata.meeting)
        insertMeetingExtras(extras, *item.metadata.meeting);
    return extras;
}

bool isMeetingRecord(const TranscribeHistoryItem &item)
{
    return item.metadata.meeting || item.type.toLower().contains(QLatin1String("meeting"));
}

std::optional<double> recordDuration(const TranscribeHistoryItem &item)
{
    std::optional<double> duration;
    if (item.metadata.file && item.metadata.file->durationSeconds)
        duration = item.metadata.file->durationSeconds;
    else if (item.metadata.meeting && item.metadata.meeting->durationSeconds)
        duration = item.metadata.meeting->durationSeconds;
    if (duration && !(*duration > 0))
        duration = 0.0;
    return duration;
}

QUuid entryID(const QString &id)
{
    const QUuid parsed = QUuid::fromString(id);
    if (id.size() == 36 && !parsed.isNull())
        return parsed;
    return QUuid::createUuid();
}

} // namespace

UsageHistoryEntry makeHistoryEntry(const TranscribeHistoryItem &item, const QString &localDeviceID)
{
    const bool meeting = isMeetingRecord(item);
    const bool failed = item.status.toLower() == QLatin1String("failed");
    const QString typeTitle = localizedString(meeting ? QStringLiteral("usage_remote_meeting")
                                                      : QStringLiteral("usage_remote_transcription"));
    QString text = RemoteHistoryRecordRules::remoteStatusText(item);
    if (const auto preferred = RemoteHistoryRecordRules::preferredText(item))
        text = *preferred;
    else if (const auto preview = RemoteHistoryRecordRules::meetingPreviewText(item))
        text = *preview;

    UsageHistoryEntry entry;
    entry.id = entryID(item.id);
    entry.kind = meeting ? (failed ? UsageHistoryEntry::Kind::meetingFailure : UsageHistoryEntry::Kind::meeting)
                         : (failed ? UsageHistoryEntry::Kind::dictationFailure : UsageHistoryEntry::Kind::dictation);
    entry.timestamp = item.createdAt;
    entry.context.extra = remoteExtras(item);
    entry.title = entry.extraValue(QStringLiteral("remoteTitle"));
    if (entry.title.isEmpty())
        entry.title = item.title.isEmpty() ? typeTitle : item.title;
    entry.summary = UsageStore::summary(text);
    entry.words = UsageStore::wordCount(text);
    entry.durationSeconds = recordDuration(item);
    entry.context.appName = typeTitle;
    entry.context.deviceID = item.deviceID.value_or(localDeviceID);
    entry.context.requestID = item.requestID;
    entry.fullText = text;
    return entry;
}
