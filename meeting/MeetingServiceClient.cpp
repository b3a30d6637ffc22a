#include "meeting/MeetingServiceClient.h"

#include "services/AppDomainKey.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"
#include "services/JsonMembers.h"

#include "orv/OrvNetworkError.h"

#include <QJsonObject>

namespace {

// The payload's fields under their own names; none fields are left out.
template<typename Payload>
QJsonObject payloadJson(const Payload &payload)
{
    QJsonObject object;
    const auto insertText = [&object](const char *key, const std::optional<QString> &value) {
        if (value)
            object.insert(QLatin1String(key), *value);
    };
    insertText("transcriptPath", payload.transcriptPath);
    insertText("text", payload.text);
    insertText("meetingTime", payload.meetingTime);
    if (payload.duration)
        object.insert(QStringLiteral("duration"), *payload.duration);
    insertText("sessionId", payload.sessionId);
    return object;
}

HTTPAPIRequest generationRequest(const QString &path, const QJsonObject &body)
{
    return HTTPAPIRequest(AppDomainKey::asrApiKey, path, OrvHTTPMethod::post(), body, AppJSONDecoderStrategy::snakeCase);
}

struct Generated
{
    QString text;
    std::optional<QString> filePath;
};

// What a summary or notes answer yields. Only a non-empty error is a refusal: an empty one beside
// a text still delivers that text.
std::optional<Generated> generated(const std::optional<QString> &text, const std::optional<QString> &file,
                                   const std::optional<QString> &error)
{
    if (error && !error->isEmpty())
        throw MeetingServiceClientError(*error);
    if (!text || text->isEmpty())
        return std::nullopt;
    return Generated{*text, file};
}

bool isNotFound(const OrvNetworkError &error)
{
    return error.kind() == OrvNetworkError::Kind::StatusCode && error.httpStatusCode() == 404;
}

} // namespace

MeetingServiceClient::SummaryResponse MeetingServiceClient::SummaryResponse::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("The summary answer"));
    return {JsonMembers::optionalText(object, QStringLiteral("summary")),
            JsonMembers::optionalText(object, QStringLiteral("file")),
            JsonMembers::optionalText(object, QStringLiteral("error"))};
}

MeetingServiceClient::NotesResponse MeetingServiceClient::NotesResponse::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("The notes answer"));
    return {JsonMembers::optionalText(object, QStringLiteral("notes")), JsonMembers::optionalText(object, QStringLiteral("file")),
            JsonMembers::optionalText(object, QStringLiteral("error"))};
}

MeetingServiceClient::MeetingServiceClient(UserAuthManager &authManager)
    : m_authManager(authManager)
{
}

MeetingServiceClient::~MeetingServiceClient() = default;

QCoro::Task<std::optional<MeetingResultResponse>> MeetingServiceClient::fetchResult(QString sessionID)
{
    HTTPAPIRequest request(AppDomainKey::asrApiKey, resultsPath, OrvHTTPMethod::get(),
                           QJsonObject{{QStringLiteral("session_id"), sessionID}}, AppJSONDecoderStrategy::snakeCase);
    std::optional<MeetingResultResponse> result;
    try {
        result = co_await AppNetworkService::sendRequest<MeetingResultResponse>(std::move(request));
    } catch (const OrvNetworkError &error) {
        if (!isNotFound(error))
            throw;
    }
    co_return result;
}

QCoro::Task<std::optional<MeetingSummaryResult>> MeetingServiceClient::generateSummary(SummaryPayload payload)
{
    HTTPAPIRequest request = generationRequest(summaryPath, payloadJson(payload));
    const SummaryResponse response = co_await AppNetworkService::sendRequest<SummaryResponse>(std::move(request));
    const std::optional<Generated> summary = generated(response.summary, response.file, response.error);
    if (!summary)
        co_return std::optional<MeetingSummaryResult>();
    co_return std::optional<MeetingSummaryResult>(MeetingSummaryResult{summary->text, summary->filePath});
}

QCoro::Task<std::optional<MeetingNotesResult>> MeetingServiceClient::generateNotes(NotesPayload payload)
{
    HTTPAPIRequest request = generationRequest(notesPath, payloadJson(payload));
    const NotesResponse response = co_await AppNetworkService::sendRequest<NotesResponse>(std::move(request));
    const std::optional<Generated> notes = generated(response.notes, response.file, response.error);
    if (!notes)
        co_return std::optional<MeetingNotesResult>();
    co_return std::optional<MeetingNotesResult>(MeetingNotesResult{notes->text, notes->filePath});
}
