#include "tools/dev-service/BodyShape.h"
#include "tools/dev-service/CommonHeaderCheck.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace devservice {

namespace {

using Type = BodyMember::Type;

const QString listPath = QStringLiteral("/agent-asr/user/hotwords/v2");
const QString itemPath = QStringLiteral("/agent-asr/user/hotwords/v2/:id");

// The answers' members, in the spelling the book is set to.
QString spelled(const HotwordBook &book, const char *camelCase, const char *snakeCase)
{
    return QString::fromLatin1(book.snakeCase() ? snakeCase : camelCase);
}

QJsonObject counts(const HotwordBook &book, const QString &userID)
{
    return {{spelled(book, "usedCount", "used_count"), book.words(userID).size()},
            {spelled(book, "maxCount", "max_count"), HotwordBook::limit}};
}

QJsonObject item(const HotwordBook &book, const DevHotword &word)
{
    return {{QStringLiteral("id"), word.id},
            {QStringLiteral("text"), word.text},
            {spelled(book, "updatedAt", "updated_at"), word.updatedAt}};
}

DevResponse sensitiveContent()
{
    return DevResponse::businessError(HotwordBook::sensitiveContentCode, QString::fromUtf8(HotwordBook::sensitiveContentMessage));
}

DevResponse unknownHotword(const QString &id)
{
    return DevResponse::businessError(HotwordBook::unknownHotwordCode, QStringLiteral("no hotword %1").arg(id));
}

DevResponse list(HotwordBook &book, const QString &userID)
{
    QJsonArray items;
    for (const DevHotword &word : book.words(userID))
        items.append(item(book, word));
    QJsonObject answer = counts(book, userID);
    answer.insert(QStringLiteral("items"), items);
    return DevResponse::envelope(answer);
}

// Adds what it can: a text beyond the limit, or one whose word the user has, counts as failed.
// A sensitive text refuses the whole batch.
DevResponse addBatch(HotwordBook &book, const DevRequest &request, const QString &userID)
{
    const QJsonObject body = request.jsonBody();
    if (const std::optional<QString> mismatch = bodyMismatch(body, {{QStringLiteral("items"), Type::StringArray}}))
        return DevResponse::businessError(400, *mismatch);
    QStringList texts;
    for (const QJsonValue &text : body.value(QStringLiteral("items")).toArray())
        texts.append(text.toString());
    if (std::any_of(texts.cbegin(), texts.cend(), &HotwordBook::isSensitive))
        return sensitiveContent();
    const HotwordBook::BatchResult result = book.addAll(userID, texts);
    QJsonObject answer = counts(book, userID);
    answer.insert(spelled(book, "addedCount", "added_count"), result.added);
    answer.insert(spelled(book, "failedCount", "failed_count"), result.failed);
    return DevResponse::envelope(answer);
}

DevResponse changeWord(HotwordBook &book, const DevRequest &request, const QString &userID)
{
    const QJsonObject body = request.jsonBody();
    if (const std::optional<QString> mismatch = bodyMismatch(body, {{QStringLiteral("text"), Type::String}}))
        return DevResponse::businessError(400, *mismatch);
    const QString id = request.pathParameters.value(QStringLiteral("id"));
    if (const std::optional<HotwordBook::Failure> failure = book.takeFailure(id))
        return DevResponse::businessError(failure->code, failure->message);
    const QString text = body.value(QStringLiteral("text")).toString();
    if (HotwordBook::isSensitive(text))
        return sensitiveContent();
    const std::optional<DevHotword> word = book.update(userID, id, text);
    if (!word)
        return unknownHotword(id);
    QJsonObject answer = counts(book, userID);
    answer.insert(QStringLiteral("item"), item(book, *word));
    return DevResponse::envelope(answer);
}

DevResponse deleteWord(HotwordBook &book, const DevRequest &request, const QString &userID)
{
    const QString id = request.pathParameters.value(QStringLiteral("id"));
    if (const std::optional<HotwordBook::Failure> failure = book.takeFailure(id))
        return DevResponse::businessError(failure->code, failure->message);
    if (!book.remove(userID, id))
        return unknownHotword(id);
    return DevResponse::envelope(counts(book, userID));
}

} // namespace

// The signed-in user's hot-word dictionary: list, batch addition, change and deletion.
void addHotwordRoutes(DevService &service)
{
    const auto route = [&service](const QByteArray &method, const QString &path,
                                  DevResponse (*handler)(HotwordBook &, const DevRequest &, const QString &)) {
        service.addRoute(
            method, path,
            guarded(service, Access::SignedIn, [&service, handler](const DevRequest &request, const QString &userID) {
                return handler(service.state().hotwords(), request, userID);
            }));
    };
    route("GET", listPath, [](HotwordBook &book, const DevRequest &, const QString &userID) { return list(book, userID); });
    route("POST", listPath, &addBatch);
    route("PUT", itemPath, &changeWord);
    route("DELETE", itemPath, &deleteWord);
}

} // namespace devservice
