#include "meeting/MeetingResultResponse.h"

#include "services/JsonMembers.h"

MeetingResultResponse MeetingResultResponse::fromJson(const QJsonValue &json)
{
    using JsonMembers::optionalNumber;
    using JsonMembers::optionalText;
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("The meeting result"));
    MeetingResultResponse result;
    result.sessionId = optionalText(object, QStringLiteral("sessionId"));
    result.status = optionalText(object, QStringLiteral("status"));
    result.finalText = optionalText(object, QStringLiteral("finalText"));
    result.transcriptPath = optionalText(object, QStringLiteral("transcriptPath"));
    result.audioPath = optionalText(object, QStringLiteral("audioPath"));
    result.summaryText = optionalText(object, QStringLiteral("summaryText"));
    result.summaryPath = optionalText(object, QStringLiteral("summaryPath"));
    result.notesText = optionalText(object, QStringLiteral("notesText"));
    result.notesPath = optionalText(object, QStringLiteral("notesPath"));
    result.durationSeconds = optionalNumber(object, QStringLiteral("durationSeconds"));
    result.ingestedSeconds = optionalNumber(object, QStringLiteral("ingestedSeconds"));
    result.updatedAt = optionalText(object, QStringLiteral("updatedAt"));
    result.error = optionalText(object, QStringLiteral("error"));
    return result;
}
