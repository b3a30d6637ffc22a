#include "tools/dev-service/CommonHeaderCheck.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUuid>

namespace devservice {

namespace {

const QString objectsPath = QStringLiteral("/storage/objects/");

std::optional<QString> optionalText(const QJsonObject &body, const QString &key, bool *valid)
{
    const QJsonValue value = body.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    *valid = *valid && value.isString();
    return value.toString();
}

// "<scope>/[<prefix>/]<identifier or a new id><extension>".
QString objectPath(const QString &scope, const std::optional<QString> &prefix, const std::optional<QString> &identifier,
                   QString extension)
{
    if (!extension.isEmpty() && !extension.startsWith(QLatin1Char('.')))
        extension.prepend(QLatin1Char('.'));
    QString path = scope + QLatin1Char('/');
    if (prefix && !prefix->isEmpty())
        path += *prefix + QLatin1Char('/');
    return path + (identifier ? *identifier : QUuid::createUuid().toString(QUuid::WithoutBraces)) + extension;
}

DevResponse presign(DevService &service, const DevRequest &request)
{
    const QJsonObject body = request.jsonBody();
    const QString scope = body.value(QStringLiteral("scope")).toString();
    const QString extension = body.value(QStringLiteral("extension")).toString();
    const QString contentType = body.value(QStringLiteral("contentType")).toString();
    const QJsonValue ttl = body.value(QStringLiteral("ttlSeconds"));
    bool valid = !scope.isEmpty() && !extension.isEmpty() && !contentType.isEmpty() && ttl.isDouble()
        && ttl.toDouble() == double(ttl.toInteger()) && ttl.toInteger() > 0;
    const std::optional<QString> identifier = optionalText(body, QStringLiteral("identifier"), &valid);
    const std::optional<QString> prefix = optionalText(body, QStringLiteral("filePrefix"), &valid);
    if (!valid)
        return DevResponse::businessError(400, QStringLiteral("invalid presign request"));

    DevServiceState::UploadSlot slot{objectPath(scope, prefix, identifier, extension), "PUT", contentType.toUtf8(),
                                     QUuid::createUuid().toString(QUuid::Id128),
                                     QDateTime::currentDateTimeUtc().addSecs(ttl.toInteger())};
    const QString expires = QString::number(slot.expiresAt.toSecsSinceEpoch());
    const QString url = service.baseUrl().toString() + objectsPath + service.state().addUploadSlot(slot)
        + QStringLiteral("?expires=") + expires + QStringLiteral("&signature=") + slot.signature;
    return DevResponse::envelope(QJsonObject{
        {QStringLiteral("method"), QString::fromLatin1(slot.method)},
        {QStringLiteral("url"), url},
        {QStringLiteral("headers"), QJsonObject{{QStringLiteral("Content-Type"), contentType}}},
        {QStringLiteral("objectPath"), slot.objectPath},
        {QStringLiteral("expireAt"), slot.expiresAt.toString(Qt::ISODate)},
    });
}

DevResponse storageError(int status, const QString &message)
{
    return DevResponse::json(QJsonObject{{QStringLiteral("error"), message}}, status);
}

// Like real object storage: the URL's own query is the only credential, so a request that also
// brings the application's authorisation is refused rather than silently accepted.
std::optional<DevResponse> refuseUpload(const DevServiceState::UploadSlot &slot, const DevRequest &request)
{
    if (request.query.queryItemValue(QStringLiteral("signature")) != slot.signature
        || request.query.queryItemValue(QStringLiteral("expires")) != QString::number(slot.expiresAt.toSecsSinceEpoch()))
        return storageError(403, QStringLiteral("the signature does not match"));
    if (QDateTime::currentDateTimeUtc() > slot.expiresAt)
        return storageError(403, QStringLiteral("the presigned URL has expired"));
    if (request.method != slot.method)
        return storageError(405, QStringLiteral("the URL was presigned for ") + QString::fromLatin1(slot.method));
    for (const auto &header : request.headers) {
        if (header.first.compare("Authorization", Qt::CaseInsensitive) == 0 || header.first.toLower().startsWith("x-auth-"))
            return storageError(400, QStringLiteral("only the presigned query may authorise an upload"));
    }
    if (request.header("Content-Type") != slot.contentType)
        return storageError(403, QStringLiteral("the content type differs from the presigned one"));
    return std::nullopt;
}

DevResponse upload(DevServiceState &state, const DevRequest &request)
{
    const std::optional<DevServiceState::UploadSlot> slot = state.uploadSlot(
        request.pathParameters.value(QStringLiteral("slot")));
    if (!slot)
        return storageError(404, QStringLiteral("no such upload URL"));
    if (auto refused = refuseUpload(*slot, request))
        return std::move(*refused);
    state.storeObject(slot->objectPath, {request.body, slot->contentType});
    QJsonObject headers;
    for (const auto &[name, value] : request.headers)
        headers.insert(QString::fromLatin1(name).toLower(), QString::fromUtf8(value));
    return DevResponse::json(QJsonObject{
        {QStringLiteral("objectPath"), slot->objectPath},
        {QStringLiteral("method"), QString::fromLatin1(request.method)},
        {QStringLiteral("size"), request.body.size()},
        {QStringLiteral("headers"), headers},
        {QStringLiteral("body"), QString::fromLatin1(request.body.toBase64())},
    });
}

} // namespace

// Presigned object storage: the signed-in presign call hands out a PUT URL on this service, good
// for the requested number of seconds, with the content type as the one header to send; the
// upload target checks the URL's signature and that header, keeps the bytes under the object's
// path (DevServiceState::object) and answers with what it received.
void addStorageRoutes(DevService &service)
{
    service.addRoute("POST", QStringLiteral("/agent-asr/storage/presign"),
                     guarded(service, Access::SignedIn,
                             [&service](const DevRequest &request, const QString &) { return presign(service, request); }));
    for (const QByteArray &method : {QByteArray("PUT"), QByteArray("POST")}) {
        service.addRoute(method, objectsPath + QStringLiteral(":slot"),
                         [&service](const DevRequest &request) { return upload(service.state(), request); });
    }
}

} // namespace devservice
