#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One signed-in user: the two service tokens and when they stop being valid, who the user is,
// what the referral service last said of the entitlement and activation, the profile fields and
// an optional separate recogniser token. A plain value: the sign-in flows make it, the refreshes
// replace it with updated copies. Tokens are held bare (no "Bearer" prefix). Instants are UTC.
struct UserAuthSession
{
    QString accessToken;
    QString refreshToken;
    QDateTime accessTokenExpiresAt;
    QDateTime refreshTokenExpiresAt;
    QString userID;
    std::optional<QString> deviceID;
    std::optional<bool> entitlementActive;
    std::optional<QDateTime> entitlementExpiresAt;
    std::optional<bool> activationCompleted;
    QStringList scopes;
    QDateTime issuedAt;
    std::optional<QString> userName;
    std::optional<QString> phoneNumber;
    std::optional<bool> firstLogin;
    std::optional<QString> asrAccessToken;
    std::optional<QDateTime> asrAccessTokenExpiresAt;

    bool operator==(const UserAuthSession &other) const = default;

    // A copy with `completed` and `issuedAt` where given; absent arguments keep the old values.
    UserAuthSession updatingActivation(std::optional<bool> completed, std::optional<QDateTime> issuedAt) const;
    // A copy with the trimmed phone number and user name; a blank or absent one keeps what was
    // known, so a profile answer without a name never erases the name.
    UserAuthSession updatingProfile(const std::optional<QString> &phoneNumber, const std::optional<QString> &userName) const;
};
