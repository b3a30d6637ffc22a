#include "tools/dev-service/BodyShape.h"
#include "tools/dev-service/CommonHeaderCheck.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace devservice {

namespace {

using Type = BodyMember::Type;

DevResponse page(HistoryBook &book, const DevRequest &request, const QString &userID)
{
    const std::variant<QJsonObject, QString> page = book.page(userID, request.query);
    if (const QString *fault = std::get_if<QString>(&page))
        return DevResponse::badRequest(*fault);
    return DevResponse::envelope(std::get<QJsonObject>(page));
}

// {"session_ids": [text]}
DevResponse remove(HistoryBook &book, const DevRequest &request, const QString &userID)
{
    const QJsonObject body = request.jsonBody();
    if (const std::optional<QString> mismatch = bodyMismatch(body, {{QStringLiteral("session_ids"), Type::StringArray}}))
        return DevResponse::badRequest(*mismatch);
    QStringList sessionIDs;
    for (const QJsonValue &id : body.value(QStringLiteral("session_ids")).toArray())
        sessionIDs.append(id.toString());
    return DevResponse::envelope(QJsonObject{{QStringLiteral("results"), book.remove(userID, sessionIDs)}});
}

// An empty JSON object.
DevResponse clear(HistoryBook &book, const DevRequest &request, const QString &userID)
{
    if (const std::optional<QString> mismatch = bodyMismatch(request.jsonBody(), {}))
        return DevResponse::badRequest(*mismatch);
    return DevResponse::envelope(QJsonObject{{QStringLiteral("deleted_count"), book.clear(userID)}});
}

} // namespace

// The signed-in user's transcription history (pages, deletion by session, clearing) and the
// usage totals counted from it.
void addHistoryRoutes(DevService &service)
{
    const auto route = [&service](const QByteArray &method, const QString &path,
                                  DevResponse (*handler)(HistoryBook &, const DevRequest &, const QString &)) {
        service.addRoute(
            method, path,
            guarded(service, Access::SignedIn, [&service, handler](const DevRequest &request, const QString &userID) {
                return handler(service.state().history(), request, userID);
            }));
    };
    route("GET", QStringLiteral("/agent-asr/history"), &page);
    route("POST", QStringLiteral("/agent-asr/history/delete"), &remove);
    route("POST", QStringLiteral("/agent-asr/history/clear"), &clear);
    route("GET", QStringLiteral("/agent-asr/usage/stats"),
          [](HistoryBook &book, const DevRequest &, const QString &userID) { return DevResponse::envelope(book.stats(userID)); });
}

} // namespace devservice
