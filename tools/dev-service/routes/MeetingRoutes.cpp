#include "tools/dev-service/CommonHeaderCheck.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonObject>

namespace devservice {

namespace {

constexpr int notFoundStatus = 404;

// GET with the query "session_id": the session's stored result, or HTTP 404 while there is none.
DevResponse result(MeetingBook &book, const DevRequest &request, const QString &userID)
{
    const QString sessionID = request.query.queryItemValue(QStringLiteral("session_id"), QUrl::FullyDecoded);
    if (sessionID.isEmpty())
        return DevResponse::badRequest(QStringLiteral("missing session_id"));
    const std::optional<QJsonObject> stored = book.takeResult(userID, sessionID);
    if (!stored)
        return DevResponse::businessError(notFoundStatus, QStringLiteral("meeting result not found"), notFoundStatus);
    return DevResponse::envelope(*stored);
}

// What is wrong with a summary or notes body: only "transcriptPath", "text", "meetingTime",
// "sessionId" (texts) and "duration" (a number), each optional; nothing when it fits.
std::optional<QString> generationBodyMismatch(const QJsonObject &body)
{
    for (auto member = body.begin(); member != body.end(); ++member) {
        const QString &key = member.key();
        if (key == QStringLiteral("duration")) {
            if (!member.value().isDouble())
                return key + QStringLiteral(" is not a number");
        } else if (key == QStringLiteral("transcriptPath") || key == QStringLiteral("text")
                   || key == QStringLiteral("meetingTime") || key == QStringLiteral("sessionId")) {
            if (!member.value().isString())
                return key + QStringLiteral(" is not a string");
        } else {
            return QStringLiteral("unexpected ") + key;
        }
    }
    return std::nullopt;
}

DevResponse summary(MeetingBook &book, const DevRequest &request, const QString &userID)
{
    const QJsonObject body = request.jsonBody();
    if (const std::optional<QString> mismatch = generationBodyMismatch(body))
        return DevResponse::badRequest(*mismatch);
    return DevResponse::envelope(book.takeSummary(userID, body));
}

DevResponse notes(MeetingBook &book, const DevRequest &request, const QString &userID)
{
    const QJsonObject body = request.jsonBody();
    if (const std::optional<QString> mismatch = generationBodyMismatch(body))
        return DevResponse::badRequest(*mismatch);
    return DevResponse::envelope(book.takeNotes(userID, body));
}

} // namespace

// A meeting's stored result, and the summary and notes generated for it, for the signed-in user.
void addMeetingRoutes(DevService &service)
{
    const auto route = [&service](const QByteArray &method, const QString &path,
                                  DevResponse (*handler)(MeetingBook &, const DevRequest &, const QString &)) {
        service.addRoute(
            method, path,
            guarded(service, Access::SignedIn, [&service, handler](const DevRequest &request, const QString &userID) {
                return handler(service.state().meetings(), request, userID);
            }));
    };
    route("GET", QStringLiteral("/agent-asr/meeting/results"), &result);
    route("POST", QStringLiteral("/agent-asr/meeting/summary"), &summary);
    route("POST", QStringLiteral("/agent-asr/meeting/notes"), &notes);
}

} // namespace devservice
