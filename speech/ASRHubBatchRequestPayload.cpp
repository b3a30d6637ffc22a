#include "speech/ASRHubBatchRequestPayload.h"

#include "services/JsonMembers.h"

QJsonObject ASRHubBatchRequestPayload::toJson() const
{
    QJsonObject json{
        {QStringLiteral("session_id"), sessionID},
        {QStringLiteral("device_id"), deviceID},
        {QStringLiteral("audio_object_path"), audioObjectPath},
        {QStringLiteral("duration_seconds"), durationSeconds},
        {QStringLiteral("model"), model},
    };
    if (language)
        json.insert(QStringLiteral("language"), *language);
    if (action)
        json.insert(QStringLiteral("action"), action->toJson());
    return json;
}

ASRHubBatchRequestPayload ASRHubBatchRequestPayload::fromJson(const QJsonObject &json)
{
    using namespace JsonMembers;
    ASRHubBatchRequestPayload payload;
    payload.sessionID = requiredText(json, QStringLiteral("session_id"));
    payload.deviceID = requiredText(json, QStringLiteral("device_id"));
    payload.audioObjectPath = requiredText(json, QStringLiteral("audio_object_path"));
    payload.durationSeconds = JsonMembers::requiredNumber(json, QStringLiteral("duration_seconds"));
    payload.model = requiredText(json, QStringLiteral("model"));
    payload.language = optionalText(json, QStringLiteral("language"));
    if (const std::optional<QJsonObject> action = optionalObject(json, QStringLiteral("action")))
        payload.action = ASRInstructionAction::fromJson(*action);
    return payload;
}
