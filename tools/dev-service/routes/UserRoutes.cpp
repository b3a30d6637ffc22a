#include "tools/dev-service/BodyShape.h"
#include "tools/dev-service/CommonHeaderCheck.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/PhoneCipher.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonObject>

namespace devservice {

namespace {

using Type = BodyMember::Type;

std::optional<QString> phoneNumber(const QJsonObject &body)
{
    return PhoneCipher::decrypt(body.value(QStringLiteral("phone")).toString());
}

DevResponse sendCode(const DevRequest &request)
{
    const QJsonObject body = request.jsonBody();
    const QList<BodyMember> shape = {{QStringLiteral("phone"), Type::String},
                                     {QStringLiteral("device_id"), Type::String},
                                     {QStringLiteral("source_id"), Type::String}};
    if (const std::optional<QString> mismatch = bodyMismatch(body, shape))
        return DevResponse::badRequest(*mismatch);
    if (!phoneNumber(body))
        return DevResponse::badRequest(QStringLiteral("phone is not an encrypted phone number"));
    return DevResponse::envelope(QJsonObject{{QStringLiteral("result"), true}});
}

// The code arrives as a JSON integer (a string is a malformed body); a wrong one is answered
// with 400000, as the service does.
DevResponse phoneLogin(DevServiceState &state, const DevRequest &request)
{
    const QJsonObject body = request.jsonBody();
    const QList<BodyMember> shape = {{QStringLiteral("phone"), Type::String},
                                     {QStringLiteral("code"), Type::Integer},
                                     {QStringLiteral("device_id"), Type::String},
                                     {QStringLiteral("source_id"), Type::String}};
    if (const std::optional<QString> mismatch = bodyMismatch(body, shape))
        return DevResponse::badRequest(*mismatch);
    const std::optional<QString> phone = phoneNumber(body);
    if (!phone)
        return DevResponse::badRequest(QStringLiteral("phone is not an encrypted phone number"));
    if (!state.users().acceptsCode(body.value(QStringLiteral("code")).toInteger()))
        return DevResponse::businessError(BusinessCode::refreshTokenExpired, QStringLiteral("验证码错误"));
    DevUser &user = state.users().userForPhone(*phone);
    ++user.signIns;
    const DevServiceState::Tokens tokens = state.signIn(user.userID);
    return DevResponse::envelope(QJsonObject{
        {QStringLiteral("user_id"), user.userID},
        {QStringLiteral("user_name"), user.userName},
        {QStringLiteral("first_login"), user.signIns == 1},
        {QStringLiteral("access_token"), tokens.accessToken},
        {QStringLiteral("refresh_token"), tokens.refreshToken},
    });
}

} // namespace

// Phone sign-in: the verification-code request and the sign-in with the code. Both are signed
// calls made before anybody is signed in; the phone number arrives encrypted.
void addUserRoutes(DevService &service)
{
    service.addRoute(
        "POST", QStringLiteral("/userapi/v1/send-code"),
        guarded(service, Access::Signed, [](const DevRequest &request, const QString &) { return sendCode(request); }));
    service.addRoute("POST", QStringLiteral("/userapi/v1/palvorin-login"),
                     guarded(service, Access::Signed, [&service](const DevRequest &request, const QString &) {
                         return phoneLogin(service.state(), request);
                     }));
}

} // namespace devservice
