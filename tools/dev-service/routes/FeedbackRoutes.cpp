#include "tools/dev-service/BodyShape.h"
#include "tools/dev-service/CommonHeaderCheck.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <variant>

namespace devservice {

namespace {

using Type = BodyMember::Type;

const QList<BodyMember> reportMembers{
    {QStringLiteral("platform"), Type::String},        {QStringLiteral("channel"), Type::String},
    {QStringLiteral("version"), Type::String},         {QStringLiteral("build"), Type::String},
    {QStringLiteral("rating"), Type::Integer},         {QStringLiteral("message"), Type::String},
    {QStringLiteral("comment"), Type::String},         {QStringLiteral("logs"), Type::Object, true},
    {QStringLiteral("logs_text"), Type::String, true}, {QStringLiteral("contact"), Type::String, true},
    {QStringLiteral("submitted_at"), Type::String},    {QStringLiteral("user_id"), Type::String, true},
    {QStringLiteral("device_id"), Type::String},       {QStringLiteral("extra"), Type::StringMap, true},
};

const QList<BodyMember> logEntryMembers{
    {QStringLiteral("id"), Type::String},
    {QStringLiteral("kind"), Type::String},
    {QStringLiteral("title"), Type::String},
    {QStringLiteral("summary"), Type::String},
    {QStringLiteral("timestamp"), Type::String},
    {QStringLiteral("full_text"), Type::String, true},
    {QStringLiteral("app_name"), Type::String, true},
    {QStringLiteral("window_title"), Type::String, true},
    {QStringLiteral("request_id"), Type::String, true},
    {QStringLiteral("duration_seconds"), Type::Number, true},
    {QStringLiteral("words"), Type::Integer, true},
    {QStringLiteral("extra"), Type::StringMap, true},
};

// The "logs" member: {"entries": [...]} with at least one entry of the record's shape.
std::optional<QString> logsMismatch(const QJsonObject &body)
{
    if (!body.contains(QStringLiteral("logs")))
        return std::nullopt;
    const QJsonObject logs = body.value(QStringLiteral("logs")).toObject();
    const QJsonValue entries = logs.value(QStringLiteral("entries"));
    if (logs.size() != 1 || !entries.isArray() || entries.toArray().isEmpty())
        return QStringLiteral("logs is not {\"entries\": [...]} with entries");
    for (const QJsonValue &entry : entries.toArray()) {
        if (std::optional<QString> mismatch = bodyMismatch(entry.toObject(), logEntryMembers); !entry.isObject() || mismatch)
            return QStringLiteral("a log entry: ") + mismatch.value_or(QStringLiteral("not an object"));
    }
    return std::nullopt;
}

std::optional<QString> reportMismatch(const QJsonObject &body)
{
    if (std::optional<QString> mismatch = bodyMismatch(body, reportMembers))
        return mismatch;
    if (body.value(QStringLiteral("platform")).toString() != QStringLiteral("linux"))
        return QStringLiteral("platform is not linux");
    if (body.value(QStringLiteral("message")) != body.value(QStringLiteral("comment")))
        return QStringLiteral("message and comment differ");
    const QString submittedAt = body.value(QStringLiteral("submitted_at")).toString();
    if (!QDateTime::fromString(submittedAt, Qt::ISODateWithMs).isValid() || !submittedAt.endsWith(QLatin1Char('Z')))
        return QStringLiteral("submitted_at is not an ISO 8601 UTC time");
    return logsMismatch(body);
}

// The user of the bearer token; nothing for a report sent without one. A token that is there
// must be valid, as on every other route.
std::variant<QString, DevResponse> reporter(const DevRequest &request, const DevServiceState &state)
{
    if (!request.hasHeader("Authorization"))
        return QString();
    const QByteArray authorization = request.header("Authorization");
    QString userID;
    if (authorization.startsWith("Bearer ")) {
        switch (state.accessTokenStatus(QString::fromUtf8(authorization.mid(7)), &userID)) {
        case DevServiceState::TokenStatus::Valid:
            return userID;
        case DevServiceState::TokenStatus::Expired:
            return DevResponse::businessError(BusinessCode::accessTokenExpired, QStringLiteral("access token expired"));
        case DevServiceState::TokenStatus::Unknown:
            break;
        }
    }
    return DevResponse::businessError(401, QStringLiteral("unknown access token"), 401);
}

DevResponse receive(DevServiceState &state, const DevRequest &request)
{
    auto user = reporter(request, state);
    if (auto *refused = std::get_if<DevResponse>(&user))
        return std::move(*refused);
    const QString userID = std::get<QString>(user);
    const QJsonObject body = request.jsonBody();
    if (const std::optional<QString> mismatch = reportMismatch(body))
        return DevResponse::businessError(400, *mismatch);
    if (body.contains(QStringLiteral("user_id")) && body.value(QStringLiteral("user_id")).toString() != userID)
        return DevResponse::businessError(403, QStringLiteral("user_id is not the signed-in user"));
    if (const std::optional<FeedbackBook::Failure> failure = state.feedback().takeFailure()) {
        if (failure->code)
            return DevResponse::businessError(*failure->code, failure->message);
        return DevResponse::envelope(
            QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("feedback_id"), QStringLiteral("fb-refused")}});
    }
    const QString id = state.feedback().accept({userID, body});
    return DevResponse::envelope(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("feedback_id"), id}});
}

} // namespace

// Feedback reports: checked for their shape and their sender, then kept in the feedback book.
void addFeedbackRoutes(DevService &service)
{
    service.addRoute("POST", QStringLiteral("/userapi/v1/app/feedback"),
                     guarded(service, Access::Signed, [&service](const DevRequest &request, const QString &) {
                         return receive(service.state(), request);
                     }));
}

} // namespace devservice
