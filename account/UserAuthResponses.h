#pragma once

#include "account/UserProfileConfig.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The payloads of the user API's answers (the "data" member of the envelope). Unless said
// otherwise they are read after the request layer's snake_case conversion, so "access_token" and
// "accessToken" are the same member. A required member that is missing, or any member of the
// wrong JSON type, fails the decoding with OrvJSONCodingError.

// The answer of the calls that only report success: send-code, set-profile, write-off.
struct SimpleResultResponse
{
    bool result = false;

    static SimpleResultResponse fromJson(const QJsonValue &json);
};

// The answer of the phone sign-in.
struct UserLoginResponse
{
    QString userId;
    std::optional<QString> userName;
    std::optional<bool> firstLogin;
    QString accessToken;
    QString refreshToken;

    bool operator==(const UserLoginResponse &other) const = default;

    static UserLoginResponse fromJson(const QJsonValue &json);
};

// The answer of the token refresh. `refreshToken` is absent when the service keeps the old one;
// `refresh` is true when it issued a new refresh token.
struct RefreshTokenResponse
{
    QString accessToken;
    std::optional<QString> refreshToken;
    std::optional<bool> refresh;

    bool operator==(const RefreshTokenResponse &other) const = default;

    static RefreshTokenResponse fromJson(const QJsonValue &json);
};

// The answer of both OAuth code exchanges; every member is optional.
struct LoginGoogleAuthResponse
{
    std::optional<QString> subId;
    std::optional<QString> userId;
    std::optional<QString> userName;
    std::optional<bool> firstLogin;
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    std::optional<QString> redirectUri;

    bool operator==(const LoginGoogleAuthResponse &other) const = default;

    static LoginGoogleAuthResponse fromJson(const QJsonValue &json);
};

// The answer of set-config: the result and the settings as they now stand.
struct UserConfigResponse
{
    bool result = false;
    UserProfileConfig config; // the five optional members, read from the same object

    bool operator==(const UserConfigResponse &other) const = default;

    static UserConfigResponse fromJson(const QJsonValue &json);
};

// One text the service supplies for the application, such as the account-deletion notice.
struct UserContentResourceItem
{
    std::optional<QString> resourceKey; // wire key "resource_key"
    std::optional<QString> content;

    bool operator==(const UserContentResourceItem &other) const = default;
};

// The answer of content-resource. Read with the keys as written (no snake_case conversion): an
// item's key is "resource_key" and nothing else. A missing or null "resources" is empty.
struct UserContentResourceResponse
{
    QList<UserContentResourceItem> resources;

    bool operator==(const UserContentResourceResponse &other) const = default;

    static UserContentResourceResponse fromJson(const QJsonValue &json);
};
