#include "usage/RemoteHistoryRecordRules.h"

#include "usage/UsageHistoryRules.h"

#include "core/Localization.h"

#include <initializer_list>

namespace RemoteHistoryRecordRules {

namespace {

using File = TranscribeHistoryItem::Metadata::File;

std::optional<QString> usable(const std::optional<QString> &candidate)
{
    if (!candidate)
        return std::nullopt;
    const QString trimmed = candidate->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> firstUsable(std::initializer_list<std::optional<QString>> candidates)
{
    for (const std::optional<QString> &candidate : candidates) {
        if (std::optional<QString> text = usable(candidate))
            return text;
    }
    return std::nullopt;
}

std::optional<QString> fileField(const TranscribeHistoryItem &item, std::optional<QString> File::*field)
{
    return item.metadata.file ? (*item.metadata.file).*field : std::nullopt;
}

} // namespace

std::optional<QString> effectivePolishStatus(const TranscribeHistoryItem &item)
{
    return firstUsable({item.polishStatus, fileField(item, &File::polishStatus)});
}

std::optional<QString> effectivePolishError(const TranscribeHistoryItem &item)
{
    return firstUsable({item.polishError, fileField(item, &File::polishError)});
}

std::optional<QString> preferredText(const TranscribeHistoryItem &item)
{
    const std::optional<QString> preview = fileField(item, &File::transcriptPreview);
    const std::optional<QString> polished = firstUsable({item.polishedText, fileField(item, &File::polishedTranscript), preview});
    const std::optional<QString> raw = firstUsable({item.transcriptText, fileField(item, &File::originalTranscript), preview});
    const std::optional<QString> status = effectivePolishStatus(item);
    if (status && UsageHistoryRules::isPolishFailureStatus(*status))
        return raw ? raw : polished;
    return polished ? polished : raw;
}

std::optional<QString> meetingPreviewText(const TranscribeHistoryItem &item)
{
    return item.metadata.meeting ? usable(item.metadata.meeting->finalTextPreview) : std::nullopt;
}

QString remoteStatusText(const TranscribeHistoryItem &item)
{
    const QString status = item.status.toLower();
    if (status == QLatin1String("failed"))
        return localizedString(QStringLiteral("app_transcription_failed"));
    if (status == QLatin1String("processing"))
        return localizedString(QStringLiteral("usage_transcription_in_progress"));
    if (status == QLatin1String("pending"))
        return localizedString(QStringLiteral("usage_waiting_for_transcription"));
    if (status != QLatin1String("completed"))
        return item.status;
    if (item.metadata.file && item.metadata.file->isInline)
        return localizedString(QStringLiteral("usage_realtime_transcription_completed"));
    if (item.metadata.meeting)
        return localizedString(QStringLiteral("usage_meeting_analysis_completed"));
    return localizedString(QStringLiteral("usage_transcription_completed"));
}

} // namespace RemoteHistoryRecordRules
