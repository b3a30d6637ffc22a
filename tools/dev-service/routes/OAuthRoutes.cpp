#include "tools/dev-service/BodyShape.h"
#include "tools/dev-service/CommonHeaderCheck.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <functional>

namespace devservice {

namespace {

using Type = BodyMember::Type;

bool isGoogleRedirect(const QString &uri)
{
    return uri.startsWith(QStringLiteral("com.googleusercontent.apps.")) && uri.endsWith(QStringLiteral(":/oauth2redirect"));
}

bool isUlkaRedirect(const QString &uri)
{
    return uri == QStringLiteral("pellin://oauth2redirect");
}

// The code exchange of one provider: the client sends the fixed source id and grant type, the
// provider's redirect URI and the redirect's code and state. An unknown code is answered with
// 400000, as a wrong verification code is.
DevResponse exchange(DevServiceState &state, const DevRequest &request, const std::function<bool(const QString &)> &redirectFits)
{
    const QJsonObject body = request.jsonBody();
    const QList<BodyMember> shape = {
        {QStringLiteral("device_id"), Type::String},    {QStringLiteral("source_id"), Type::String},
        {QStringLiteral("grant_type"), Type::String},   {QStringLiteral("code"), Type::String},
        {QStringLiteral("navigate_uri"), Type::String}, {QStringLiteral("state"), Type::String},
    };
    if (const std::optional<QString> mismatch = bodyMismatch(body, shape))
        return DevResponse::businessError(400, *mismatch);
    if (body.value(QStringLiteral("source_id")).toString() != QStringLiteral("palvorin")
        || body.value(QStringLiteral("grant_type")).toString() != QStringLiteral("authorization_code")
        || !redirectFits(body.value(QStringLiteral("navigate_uri")).toString()))
        return DevResponse::businessError(400, QStringLiteral("source_id, grant_type or navigate_uri is wrong"));
    const std::optional<QString> userID = state.users().takeOAuthCode(body.value(QStringLiteral("code")).toString());
    if (!userID)
        return DevResponse::businessError(BusinessCode::refreshTokenExpired, QStringLiteral("invalid authorization code"));
    DevUser &user = state.users().user(*userID);
    ++user.signIns;
    const DevServiceState::Tokens tokens = state.signIn(user.userID);
    return DevResponse::envelope(QJsonObject{
        {QStringLiteral("sub_id"), QStringLiteral("sub-") + user.userID},
        {QStringLiteral("user_id"), user.userID},
        {QStringLiteral("user_name"), user.userName},
        {QStringLiteral("first_login"), user.signIns == 1},
        {QStringLiteral("access_token"), tokens.accessToken},
        {QStringLiteral("refresh_token"), tokens.refreshToken},
    });
}

// The provider's consent page, reduced to its answer: a redirect to `redirect_uri` with a code
// that signs in the OAuth user and the `state` given.
DevResponse authorize(const DevRequest &request)
{
    QUrl target(request.query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    if (!target.isValid() || target.scheme().isEmpty())
        return DevResponse::raw("redirect_uri is missing or not a URL\n", "text/plain", 400);
    QUrlQuery query(target);
    query.addQueryItem(QStringLiteral("code"),
                       QLatin1String(UserDirectory::oauthCodePrefix) + QUuid::createUuid().toString(QUuid::Id128));
    query.addQueryItem(QStringLiteral("state"), request.query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
    target.setQuery(query);
    return DevResponse::raw({}, "text/plain", 302).withHeader("Location", target.toEncoded());
}

} // namespace

// The OAuth code exchanges of both providers, and a stand-in consent page for manual runs.
void addOAuthRoutes(DevService &service)
{
    service.addRoute("POST", QStringLiteral("/userapi/overseasv1/google-oauth-login"),
                     guarded(service, Access::Signed, [&service](const DevRequest &request, const QString &) {
                         return exchange(service.state(), request, &isGoogleRedirect);
                     }));
    service.addRoute("POST", QStringLiteral("/userapi/overseasv1/ulka-oauth-login"),
                     guarded(service, Access::Signed, [&service](const DevRequest &request, const QString &) {
                         return exchange(service.state(), request, &isUlkaRedirect);
                     }));
    service.addRoute("GET", QStringLiteral("/oauth/authorize"), &authorize);
}

} // namespace devservice
