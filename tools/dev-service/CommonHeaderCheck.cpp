#include "tools/dev-service/CommonHeaderCheck.h"

#include "tools/dev-service/DevService.h"
#include "tools/dev-service/DevServiceState.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>

#include <cstdlib>
#include <variant>

namespace devservice {

namespace {

DevResponse refusal(const QString &message)
{
    return DevResponse::businessError(401, message, 401);
}

std::optional<DevResponse> checkFixedHeaders(const DevRequest &request)
{
    static const QList<QPair<QByteArray, QByteArray>> fixed = {
        {"User-Agent", "vendral_app/1.0"},
        {"Accept", "application/json"},
        {"content-type", "application/json"},
        {"X-Auth-Appid", DevServiceState::appID},
        {"X-TM", "mac"},
        {"Accept-Language", "zh-CN"},
    };
    for (const auto &[name, value] : fixed) {
        if (!request.hasHeader(name))
            return refusal(QStringLiteral("missing header ") + QString::fromLatin1(name));
        if (request.header(name) != value)
            return refusal(QStringLiteral("wrong value of header ") + QString::fromLatin1(name));
    }
    if (request.header("X-Version").isEmpty())
        return refusal(QStringLiteral("missing header X-Version"));
    static const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    if (!uuid.match(QString::fromLatin1(request.header("X-Request-ID"))).hasMatch())
        return refusal(QStringLiteral("missing or malformed header X-Request-ID"));
    for (const char *marker : {"X-Orv-Requires-Common-Headers", "X-Orv-Domain-Key"}) {
        if (request.hasHeader(marker))
            return refusal(QStringLiteral("the client's marker header %1 reached the service").arg(QLatin1String(marker)));
    }
    return std::nullopt;
}

std::optional<DevResponse> checkSignature(const DevRequest &request, const DevServiceState &state)
{
    const QByteArray timestamp = request.header("X-Auth-TimeStamp");
    static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]*$"));
    if (!digits.match(QString::fromLatin1(timestamp)).hasMatch())
        return refusal(QStringLiteral("missing or malformed header X-Auth-TimeStamp"));
    if (std::abs(timestamp.toLongLong() - QDateTime::currentSecsSinceEpoch()) > signatureWindowSeconds)
        return refusal(QStringLiteral("X-Auth-TimeStamp is outside the allowed window"));
    const QByteArray signedText = QByteArray(DevServiceState::appID) + '&' + timestamp + '&' + state.appSecret().toUtf8();
    const QByteArray expected = QCryptographicHash::hash(signedText, QCryptographicHash::Md5).toHex();
    if (!request.hasHeader("X-Auth-Sign"))
        return refusal(QStringLiteral("missing header X-Auth-Sign"));
    if (request.header("X-Auth-Sign") != expected)
        return refusal(QStringLiteral("X-Auth-Sign does not verify"));
    return std::nullopt;
}

// The user of the bearer token, or the answer that refuses the request.
std::variant<QString, DevResponse> signedInUser(const DevRequest &request, const DevServiceState &state)
{
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return refusal(QStringLiteral("not signed in"));
    QString userID;
    switch (state.accessTokenStatus(QString::fromUtf8(authorization.mid(7)), &userID)) {
    case DevServiceState::TokenStatus::Valid:
        return userID;
    case DevServiceState::TokenStatus::Expired:
        return DevResponse::businessError(BusinessCode::accessTokenExpired, QStringLiteral("access token expired"));
    case DevServiceState::TokenStatus::Unknown:
        break;
    }
    return refusal(QStringLiteral("unknown access token"));
}

} // namespace

std::optional<DevResponse> checkCommonHeaders(const DevRequest &request, const DevServiceState &state)
{
    if (auto refused = checkFixedHeaders(request))
        return refused;
    return checkSignature(request, state);
}

DevHandler guarded(DevService &service, Access access, GuardedHandler handler)
{
    return [&service, access, handler = std::move(handler)](const DevRequest &request) {
        if (auto refused = checkCommonHeaders(request, service.state()))
            return std::move(*refused);
        if (access == Access::Signed)
            return handler(request, QString());
        auto user = signedInUser(request, service.state());
        if (auto *refused = std::get_if<DevResponse>(&user))
            return std::move(*refused);
        return handler(request, std::get<QString>(user));
    };
}

} // namespace devservice
