#include "tools/dev-service/CommonHeaderCheck.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonObject>

namespace devservice {

namespace {

// The refresh token without the "Bearer " that the client puts before it.
QString bareToken(QString token)
{
    token = token.trimmed();
    if (token.startsWith(QStringLiteral("Bearer "), Qt::CaseInsensitive))
        token.remove(0, 7);
    return token;
}

DevResponse refresh(DevServiceState &state, const DevRequest &request)
{
    const QJsonValue given = request.jsonBody().value(QStringLiteral("refresh_token"));
    if (!given.isString())
        return DevResponse::businessError(400, QStringLiteral("missing refresh_token"));
    const QString refreshToken = bareToken(given.toString());
    if (state.refreshTokenStatus(refreshToken) != DevServiceState::TokenStatus::Valid)
        return DevResponse::businessError(BusinessCode::refreshTokenExpired,
                                          QStringLiteral("refresh token expired, sign in again"));
    const DevServiceState::Tokens tokens = state.rotateTokens(refreshToken);
    return DevResponse::envelope(QJsonObject{
        {QStringLiteral("access_token"), tokens.accessToken},
        {QStringLiteral("refresh_token"), tokens.refreshToken},
        {QStringLiteral("refresh"), true},
    });
}

} // namespace

// The user API's token refresh: a signed call whose body names the refresh token ("Bearer " and
// the token). A valid one gets a new token pair ("refresh": true) and is used up; an expired,
// used or unknown one gets business code 400000. The access token the call carries is not looked at:
// it is usually the expired one.
void addAuthRoutes(DevService &service)
{
    service.addRoute("POST", QStringLiteral("/userapi/v1/refresh"),
                     guarded(service, Access::Signed, [&service](const DevRequest &request, const QString &) {
                         return refresh(service.state(), request);
                     }));
}

} // namespace devservice
