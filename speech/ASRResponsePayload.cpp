#include "speech/ASRResponsePayload.h"

#include "services/JsonMembers.h"

namespace {

std::optional<ASRResponsePayload::Outcome> optionalOutcome(const QJsonObject &json, const QString &key)
{
    const std::optional<QJsonObject> object = JsonMembers::optionalObject(json, key);
    return object ? std::optional(ASRResponsePayload::Outcome::fromJson(*object)) : std::nullopt;
}

} // namespace

ASRResponsePayload::Outcome ASRResponsePayload::Outcome::fromJson(const QJsonObject &json)
{
    using namespace JsonMembers;
    return {optionalText(json, QStringLiteral("status")), optionalText(json, QStringLiteral("text")),
            optionalInteger(json, QStringLiteral("error_code")), optionalText(json, QStringLiteral("error_message"))};
}

ASRResponsePayload ASRResponsePayload::fromJson(const QJsonObject &json)
{
    using namespace JsonMembers;
    ASRResponsePayload payload;
    payload.polish = optionalOutcome(json, QStringLiteral("polish"));
    payload.task = optionalOutcome(json, QStringLiteral("task"));
    payload.transcriptText = optionalText(json, QStringLiteral("transcript_text"));
    payload.normalizedText = optionalText(json, QStringLiteral("normalized_text"));
    payload.transcriptURL = optionalText(json, QStringLiteral("transcript_url"));
    return payload;
}
