#include "account/UserAuthResponses.h"

#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonArray>

using namespace JsonMembers;

SimpleResultResponse SimpleResultResponse::fromJson(const QJsonValue &json)
{
    return {requiredBool(object(json, QStringLiteral("The result")), QStringLiteral("result"))};
}

UserLoginResponse UserLoginResponse::fromJson(const QJsonValue &json)
{
    const QJsonObject login = object(json, QStringLiteral("The sign-in answer"));
    return {requiredText(login, QStringLiteral("userId")), optionalText(login, QStringLiteral("userName")),
            optionalBool(login, QStringLiteral("firstLogin")), requiredText(login, QStringLiteral("accessToken")),
            requiredText(login, QStringLiteral("refreshToken"))};
}

RefreshTokenResponse RefreshTokenResponse::fromJson(const QJsonValue &json)
{
    const QJsonObject refresh = object(json, QStringLiteral("The refresh answer"));
    return {requiredText(refresh, QStringLiteral("accessToken")), optionalText(refresh, QStringLiteral("refreshToken")),
            optionalBool(refresh, QStringLiteral("refresh"))};
}

LoginGoogleAuthResponse LoginGoogleAuthResponse::fromJson(const QJsonValue &json)
{
    const QJsonObject login = object(json, QStringLiteral("The OAuth sign-in answer"));
    return {optionalText(login, QStringLiteral("subId")),       optionalText(login, QStringLiteral("userId")),
            optionalText(login, QStringLiteral("userName")),    optionalBool(login, QStringLiteral("firstLogin")),
            optionalText(login, QStringLiteral("accessToken")), optionalText(login, QStringLiteral("refreshToken")),
            optionalText(login, QStringLiteral("redirectUri"))};
}

UserConfigResponse UserConfigResponse::fromJson(const QJsonValue &json)
{
    const QJsonObject config = object(json, QStringLiteral("The configuration answer"));
    return {requiredBool(config, QStringLiteral("result")), UserProfileConfig::fromJson(config)};
}

UserContentResourceResponse UserContentResourceResponse::fromJson(const QJsonValue &json)
{
    const QJsonObject answer = object(json, QStringLiteral("The content resources"));
    const QJsonValue resources = answer.value(QStringLiteral("resources"));
    UserContentResourceResponse response;
    if (resources.isUndefined() || resources.isNull())
        return response;
    if (!resources.isArray())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"resources\" is not an array"));
    for (const QJsonValue &element : resources.toArray()) {
        const QJsonObject item = object(element, QStringLiteral("A content resource"));
        response.resources.append(
            {optionalText(item, QStringLiteral("resource_key")), optionalText(item, QStringLiteral("content"))});
    }
    return response;
}
