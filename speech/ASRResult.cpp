#include "speech/ASRResult.h"

#include "speech/LooseNumbers.h"

#include <array>

namespace {

constexpr std::array<const char *, 3> statusTexts = {"completed", "failed", "skipped"};

template<typename Status>
std::optional<Status> statusFromText(const QString &text)
{
    for (size_t index = 0; index < statusTexts.size(); ++index) {
        if (text == QLatin1String(statusTexts[index]))
            return Status(index);
    }
    return std::nullopt;
}

// Any status the server sends that is not one of the three, also none at all, counts as failed.
template<typename Status>
Status mappedStatus(const QString &text)
{
    return statusFromText<Status>(text.toLower()).value_or(Status::Failed);
}

std::optional<QString> textMember(const QJsonObject &payload, const char *key)
{
    const QJsonValue value = payload.value(QLatin1String(key));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

template<typename Result>
Result fromDictionary(const QJsonObject &payload)
{
    Result result;
    result.status = mappedStatus<typename Result::Status>(textMember(payload, "status").value_or(QString()));
    result.text = textMember(payload, "text");
    result.errorCode = LooseNumbers::intValue(payload.value(QStringLiteral("error_code")).toVariant());
    result.errorMessage = textMember(payload, "error_message");
    return result;
}

template<typename Result>
Result fromOutcome(const ASRResponsePayload::Outcome &outcome)
{
    Result result;
    result.status = mappedStatus<typename Result::Status>(outcome.status.value_or(QString()));
    if (outcome.text)
        result.text = outcome.text->trimmed();
    result.errorCode = outcome.errorCode;
    result.errorMessage = outcome.errorMessage;
    return result;
}

} // namespace

std::optional<ASRResult::PolishResult::Status> ASRResult::PolishResult::statusFromRawValue(const QString &rawValue)
{
    return statusFromText<Status>(rawValue);
}

QString ASRResult::PolishResult::rawValue(Status status)
{
    return QLatin1String(statusTexts[size_t(status)]);
}

std::optional<ASRResult::PolishResult> ASRResult::PolishResult::fromPayload(const std::optional<QJsonObject> &payload)
{
    if (!payload)
        return std::nullopt;
    PolishResult result = fromDictionary<PolishResult>(*payload);
    result.latencyMs = LooseNumbers::doubleValue(payload->value(QStringLiteral("latency_ms")).toVariant());
    return result;
}

std::optional<ASRResult::PolishResult> ASRResult::PolishResult::fromResponse(
    const std::optional<ASRResponsePayload::Polish> &response)
{
    return response ? std::optional(fromOutcome<PolishResult>(*response)) : std::nullopt;
}

std::optional<ASRResult::TaskResult::Status> ASRResult::TaskResult::statusFromRawValue(const QString &rawValue)
{
    return statusFromText<Status>(rawValue);
}

QString ASRResult::TaskResult::rawValue(Status status)
{
    return QLatin1String(statusTexts[size_t(status)]);
}

std::optional<ASRResult::TaskResult> ASRResult::TaskResult::fromPayload(const std::optional<QJsonObject> &payload)
{
    return payload ? std::optional(fromDictionary<TaskResult>(*payload)) : std::nullopt;
}

std::optional<ASRResult::TaskResult> ASRResult::TaskResult::fromResponse(const std::optional<ASRResponsePayload::Task> &response)
{
    return response ? std::optional(fromOutcome<TaskResult>(*response)) : std::nullopt;
}
