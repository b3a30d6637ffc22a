#include "tools/dev-service/BodyShape.h"
#include "tools/dev-service/CommonHeaderCheck.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <variant>

namespace devservice {

namespace {

using Type = BodyMember::Type;

const QString customType = QStringLiteral("custom");
const QString builtinKeysKey = QStringLiteral("builtin_keys");
const QString builtinIDsKey = QStringLiteral("builtin_i_ds");

DevResponse refused(const PersonaBook::Refusal &refusal)
{
    return DevResponse::businessError(refusal.code, refusal.message);
}

// The custom persona's index of "?persona_type=custom&persona_index=N", or why it is wrong.
std::variant<qint64, QString> queryIndex(const DevRequest &request)
{
    if (request.query.queryItemValue(QStringLiteral("persona_type")) != customType)
        return QStringLiteral("persona_type is not custom");
    bool isNumber = false;
    const qint64 index = request.query.queryItemValue(QStringLiteral("persona_index")).toLongLong(&isNumber);
    if (!isNumber)
        return QStringLiteral("persona_index is not an integer");
    return index;
}

// The body of a create or update: the four texts, the type "custom" and an integer index.
std::variant<PersonaBook::Texts, QString> personaBody(const QJsonObject &body)
{
    const QList<BodyMember> shape = {
        {QStringLiteral("name"), Type::String},        {QStringLiteral("icon"), Type::String},
        {QStringLiteral("prompt"), Type::String},      {QStringLiteral("remark"), Type::String},
        {QStringLiteral("personaType"), Type::String}, {QStringLiteral("personaIndex"), Type::Integer}};
    if (const std::optional<QString> mismatch = bodyMismatch(body, shape))
        return *mismatch;
    if (body.value(QStringLiteral("personaType")).toString() != customType)
        return QStringLiteral("personaType is not custom");
    return PersonaBook::Texts{body.value(QStringLiteral("name")).toString(), body.value(QStringLiteral("icon")).toString(),
                              body.value(QStringLiteral("prompt")).toString(), body.value(QStringLiteral("remark")).toString()};
}

qint64 bodyIndex(const QJsonObject &body)
{
    return body.value(QStringLiteral("personaIndex")).toInteger();
}

DevResponse create(PersonaBook &book, const DevRequest &request, const QString &userID)
{
    const QJsonObject body = request.jsonBody();
    const std::variant<PersonaBook::Texts, QString> texts = personaBody(body);
    if (const QString *mismatch = std::get_if<QString>(&texts))
        return DevResponse::badRequest(*mismatch);
    const auto created = book.create(userID, bodyIndex(body), std::get<PersonaBook::Texts>(texts));
    if (const auto *refusal = std::get_if<PersonaBook::Refusal>(&created))
        return refused(*refusal);
    return DevResponse::envelope(std::get<PersonaBook::CustomPersona>(created).toJson());
}

// Answers the updated record with snake_case keys, as the service does for this one request.
DevResponse update(PersonaBook &book, const DevRequest &request, const QString &userID)
{
    const std::variant<qint64, QString> index = queryIndex(request);
    if (const QString *mismatch = std::get_if<QString>(&index))
        return DevResponse::badRequest(*mismatch);
    const QJsonObject body = request.jsonBody();
    const std::variant<PersonaBook::Texts, QString> texts = personaBody(body);
    if (const QString *mismatch = std::get_if<QString>(&texts))
        return DevResponse::badRequest(*mismatch);
    if (bodyIndex(body) != std::get<qint64>(index))
        return DevResponse::badRequest(QStringLiteral("personaIndex differs from persona_index"));
    const auto updated = book.update(userID, std::get<qint64>(index), std::get<PersonaBook::Texts>(texts));
    if (const auto *refusal = std::get_if<PersonaBook::Refusal>(&updated))
        return refused(*refusal);
    return DevResponse::envelope(std::get<PersonaBook::CustomPersona>(updated).toSnakeCaseJson());
}

DevResponse remove(PersonaBook &book, const DevRequest &request, const QString &userID)
{
    const std::variant<qint64, QString> index = queryIndex(request);
    if (const QString *mismatch = std::get_if<QString>(&index))
        return DevResponse::badRequest(*mismatch);
    if (const std::optional<PersonaBook::Refusal> refusal = book.remove(userID, std::get<qint64>(index)))
        return refused(*refusal);
    return DevResponse::envelope(QJsonObject());
}

std::optional<QList<qint64>> integers(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<qint64> result;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isDouble() || element.toDouble() != double(element.toInteger()))
            return std::nullopt;
        result.append(element.toInteger());
    }
    return result;
}

// {"builtin_keys"?: [text], "builtin_i_ds"?: [integer]}, at least one of them not empty.
DevResponse hide(PersonaBook &book, const DevRequest &request, const QString &userID)
{
    QJsonObject body = request.jsonBody();
    const QJsonValue idsValue = body.take(builtinIDsKey);
    if (const std::optional<QString> mismatch = bodyMismatch(body, {{builtinKeysKey, Type::StringArray, true}}))
        return DevResponse::badRequest(*mismatch);
    const std::optional<QList<qint64>> ids = idsValue.isUndefined() ? QList<qint64>() : integers(idsValue);
    if (!ids)
        return DevResponse::badRequest(builtinIDsKey + QStringLiteral(" is not an array of integers"));
    QStringList keys;
    for (const QJsonValue &key : body.value(builtinKeysKey).toArray())
        keys.append(key.toString());
    if (keys.isEmpty() && ids->isEmpty())
        return DevResponse::badRequest(QStringLiteral("neither builtin_keys nor builtin_i_ds names a persona"));
    const auto hidden = book.hide(userID, keys, *ids);
    if (const auto *refusal = std::get_if<PersonaBook::Refusal>(&hidden))
        return refused(*refusal);
    return DevResponse::envelope(std::get<QJsonObject>(hidden));
}

} // namespace

// The signed-in user's personas: the list, create, update and delete of custom personas by their
// index, and the hiding of built-in ones.
void addPersonaRoutes(DevService &service)
{
    const auto route = [&service](const QByteArray &method, const QString &path,
                                  DevResponse (*handler)(PersonaBook &, const DevRequest &, const QString &)) {
        service.addRoute(
            method, path,
            guarded(service, Access::SignedIn, [&service, handler](const DevRequest &request, const QString &userID) {
                return handler(service.state().personas(), request, userID);
            }));
    };
    route("GET", QStringLiteral("/agent-asr/user/personas/v2"), [](PersonaBook &book, const DevRequest &, const QString &userID) {
        return DevResponse::envelope(book.listAnswer(userID));
    });
    route("POST", QStringLiteral("/agent-asr/user/personas"), &create);
    route("PUT", QStringLiteral("/agent-asr/user/personas"), &update);
    route("DELETE", QStringLiteral("/agent-asr/user/personas/by-index"), &remove);
    route("POST", QStringLiteral("/agent-asr/user/personas/hidden"), &hide);
}

} // namespace devservice
