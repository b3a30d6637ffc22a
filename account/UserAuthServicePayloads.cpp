// The request bodies of UserAuthService, with the user API's wire keys.
#include "account/UserAuthService.h"

#include <QJsonArray>

QJsonObject UserAuthService::SendVerificationCodePayload::toJson() const
{
    return {{QStringLiteral("phone"), phone}, {QStringLiteral("device_id"), deviceID}, {QStringLiteral("source_id"), sourceID}};
}

QJsonObject UserAuthService::PhoneLoginPayload::toJson() const
{
    return {{QStringLiteral("phone"), phone},
            {QStringLiteral("code"), code},
            {QStringLiteral("device_id"), deviceID},
            {QStringLiteral("source_id"), sourceID}};
}

QJsonObject UserAuthService::RefreshTokenPayload::toJson() const
{
    return {{QStringLiteral("refresh_token"), refreshToken},
            {QStringLiteral("device_id"), deviceID},
            {QStringLiteral("source_id"), sourceID}};
}

QJsonObject UserAuthService::GoogleParameter::toJson() const
{
    return {{QStringLiteral("device_id"), deviceID},       {QStringLiteral("source_id"), sourceID},
            {QStringLiteral("grant_type"), grantType},     {QStringLiteral("code"), code},
            {QStringLiteral("navigate_uri"), navigateURI}, {QStringLiteral("state"), state}};
}

QJsonObject UserAuthService::UserProfilePayload::toJson() const
{
    return {{QStringLiteral("device_id"), deviceID}, {QStringLiteral("source_id"), sourceID}};
}

QJsonObject UserAuthService::SetUserNamePayload::toJson() const
{
    return {{QStringLiteral("device_id"), deviceID},
            {QStringLiteral("source_id"), sourceID},
            {QStringLiteral("user_name"), userName}};
}

QJsonObject UserAuthService::SetUserConfigPayload::toJson() const
{
    return {{QStringLiteral("optimize_palvorin"), optimizePalvorin}};
}

QJsonObject UserAuthService::ContentResourcePayload::toJson() const
{
    return {{QStringLiteral("resource_keys"), QJsonArray::fromStringList(resourceKeys)}};
}

QJsonObject UserAuthService::Request::toJson() const
{
    QJsonObject json{{QStringLiteral("user_id"), userID},
                     {QStringLiteral("tail_number"), tailNumber},
                     {QStringLiteral("version"), version},
                     {QStringLiteral("source_id"), sourceID}};
    if (deviceID)
        json.insert(QStringLiteral("device_id"), *deviceID);
    return json;
}
