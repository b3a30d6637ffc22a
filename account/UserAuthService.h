#pragma once

#include "account/UserAuthResponses.h"
#include "account/UserProfile.h"

#include "core/RodaLogger.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct AppConfiguration;

// The application's client of the user API: verification code, phone sign-in, token refresh,
// the OAuth code exchanges, the profile, the user name, the data-optimisation opt-in, content
// resources and account deletion. It holds no session: each call builds one request, sends it
// through the request layer (AppNetworkService) with the common headers (the signed-in user's
// "Authorization" among them) and returns the payload of the answer. What to keep of an answer is
// the sign-in manager's decision.
//
// Errors: input checks throw AppHttpServiceError RequestFailed before anything is sent; every
// other failure is the request layer's, unchanged. The sign-in calls (send-code, phone sign-in,
// both OAuth exchanges) are not treated as calls of a signed-in session: a business code 400000 or
// 410000 answered to them reaches the caller as AppHttpServiceError ServiceError, and nobody is
// signed out or refreshed. No operation writes a log line except the account deletion, which logs
// masked values only; no error text carries a token or a phone number.
//
// Immutable after construction. Call and await on the main thread; a call may outlive the service.
class UserAuthService final
{
public:
    // The AES-256 key (32 characters) and IV (16 characters) for phone numbers. The characters
    // themselves are the bytes (UTF-8), not hexadecimal-decoded.
    struct PhoneCryptoConfiguration
    {
        QString key;
        QString iv;

        bool operator==(const PhoneCryptoConfiguration &other) const = default;

        // The pair of the networking library's current environment: the develop pair for
        // develop, test and mock, the production pair for pre-production and production.
        static PhoneCryptoConfiguration current(const AppConfiguration &configuration);
    };

    // --- Request bodies (written with the exact wire keys) -----------------------------------
    struct SendVerificationCodePayload
    {
        QString phone; // encrypted, Base64
        QString deviceID;
        QString sourceID;
        QJsonObject toJson() const;
    };
    // The code goes as the integer the typed digits make, so leading zeros do not reach the wire.
    struct PhoneLoginPayload
    {
        QString phone; // encrypted, Base64
        qint64 code = 0;
        QString deviceID;
        QString sourceID;
        QJsonObject toJson() const;
    };
    struct RefreshTokenPayload
    {
        QString refreshToken; // bearer form
        QString deviceID;
        QString sourceID;
        QJsonObject toJson() const;
    };
    // Both OAuth code exchanges.
    struct GoogleParameter
    {
        QString deviceID;
        QString sourceID; // always defaultSourceID
        QString grantType;
        QString code;
        QString navigateURI;
        QString state;
        QJsonObject toJson() const;
    };
    struct UserProfilePayload
    {
        QString deviceID;
        QString sourceID;
        QJsonObject toJson() const;
    };
    struct SetUserNamePayload
    {
        QString deviceID;
        QString sourceID;
        QString userName;
        QJsonObject toJson() const;
    };
    struct SetUserConfigPayload
    {
        int optimizePalvorin = 1; // 1 on, 2 off
        QJsonObject toJson() const;
    };
    struct ContentResourcePayload
    {
        QStringList resourceKeys;
        QJsonObject toJson() const;
    };
    // The account deletion; "device_id" is left out when there is none.
    struct Request
    {
        QString userID;
        QString tailNumber;
        qint64 version = 0;
        QString sourceID;
        std::optional<QString> deviceID;
        QJsonObject toJson() const;
    };

    // --- Paths and constants ------------------------------------------------------------------
    static inline const QString sendCodePath = QStringLiteral("/userapi/v1/send-code");
    static inline const QString phoneLoginPath = QStringLiteral("/userapi/v1/palvorin-login");
    static inline const QString refreshPath = QStringLiteral("/userapi/v1/refresh");
    static inline const QString googleLoginPath = QStringLiteral("/userapi/overseasv1/google-oauth-login");
    static inline const QString ulkaLoginPath = QStringLiteral("/userapi/overseasv1/ulka-oauth-login");
    static inline const QString userProfilePath = QStringLiteral("/userapi/v1/user-profile");
    static inline const QString setProfilePath = QStringLiteral("/userapi/v1/user/set-profile");
    static inline const QString setConfigPath = QStringLiteral("/userapi/v1/user/set-config");
    static inline const QString contentResourcePath = QStringLiteral("/userapi/v1/user/content-resource");
    static inline const QString writeOffPath = QStringLiteral("/userapi/v1/user/write-off");

    // The source id when the bundle names none; the OAuth exchanges always send it.
    static inline const QString defaultSourceID = QStringLiteral("palvorin");
    static inline const QString ulkaRedirectURI = QStringLiteral("pellin://oauth2redirect");
    // The key of the account-deletion notice among the content resources.
    static inline const QString writeOffNoticeKey = QStringLiteral("user_write_off_notice");

    // The input-check messages (AppHttpServiceError RequestFailed).
    static inline const QString emptyPhoneMessage = QStringLiteral("手机号不能为空。");
    static inline const QString encryptionFailedMessage = QStringLiteral("手机号加密失败。");
    static inline const QString codeFormatMessage = QStringLiteral("验证码格式错误。");

    // `googleRedirectURI` is what the Google exchange sends as "navigate_uri"
    // (googleRedirectURI(clientID) for the application's Google OAuth client).
    UserAuthService(QString sourceID, RodaLogger logger, PhoneCryptoConfiguration phoneCrypto, QString googleRedirectURI);

    // The application's service: sourceID from agentUserSourceID(), a logger of category
    // "auth.api", the cipher pair of the current environment and the configured Google client.
    // Call after the network set-up has chosen the environment.
    static std::shared_ptr<UserAuthService> create(const AppConfiguration &configuration);

    // The bundle information key "AgentUserSourceID" when it is a non-empty text (unchanged),
    // else defaultSourceID.
    static QString agentUserSourceID();
    // Google's reversed-client-id scheme of the client followed by ":/oauth2redirect".
    static QString googleRedirectURI(const QString &googleClientID);

    const QString &sourceID() const { return m_sourceID; }
    const PhoneCryptoConfiguration &phoneCrypto() const { return m_phoneCrypto; }

    // --- Sign-in ---------------------------------------------------------------------------
    // POST send-code ("loginApiKey"); the answer's "result". The number is trimmed at both ends
    // only; empty: "手机号不能为空。"; encryption failure: "手机号加密失败。".
    QCoro::Task<bool> sendVerificationCode(QString phoneNumber, QString deviceID) const;
    // POST palvorin-login ("loginApiKey"). The code is checked first, untrimmed: an optional "+"
    // or "-" then one or more ASCII digits within the signed 64-bit range, else "验证码格式错误。";
    // then the phone number as for sendVerificationCode.
    QCoro::Task<UserLoginResponse> loginWithPhone(QString phoneNumber, QString code, QString deviceID) const;
    // POST refresh ("userApiKey") with bearerToken(refreshToken); no input check. This call keeps
    // the request layer's expired-session handling (400000 signs the user out).
    QCoro::Task<RefreshTokenResponse> refreshToken(QString refreshToken, QString deviceID) const;
    // POST the OAuth code exchanges ("loginApiKey"); no input check.
    QCoro::Task<LoginGoogleAuthResponse> loginWithGoogle(QString code, QString state, QString deviceID) const;
    QCoro::Task<LoginGoogleAuthResponse> loginWithUlka(QString code, QString state, QString deviceID) const;

    // --- Profile and account ("userApiKey"; no input checks) ----------------------------------
    // `authorization`, the complete "Authorization" value, replaces the common one for this
    // request; absent (or empty), the common one applies.
    QCoro::Task<UserProfile> fetchUserProfile(std::optional<QString> authorization, QString deviceID) const;
    QCoro::Task<bool> setUserName(QString userName, QString deviceID) const;
    // Sends "optimize_palvorin" 1 when enabled, 2 when not.
    QCoro::Task<UserConfigResponse> setUserConfig(bool optimizeEnabled) const;
    // `authorization`: the complete "Authorization" value ("Bearer " and the access token).
    QCoro::Task<UserContentResourceResponse> fetchContentResources(QStringList keys, QString authorization) const;
    // Deletes the account. `accessToken` is not sent by this call: the common "Authorization"
    // header authorises it. Logs the request (masked user id and tail) and the result.
    QCoro::Task<bool> writeOffAccount(QString userID, QString tailNumber, qint64 version, std::optional<QString> deviceID,
                                      QString accessToken) const;

    // --- Helpers -----------------------------------------------------------------------------
    // "Bearer " followed by the token trimmed of white space, with one leading "Bearer " (any
    // letter case, with its blank) removed. Nothing else is removed.
    static QString bearerToken(const QString &token);
    // The phone number (already trimmed, not empty) encrypted with the service's pair, as
    // standard Base64. Throws RequestFailed "手机号加密失败。".
    QString encryptedPhoneNumber(const QString &phoneNumber) const;
    // AES-256-CBC with PKCS#7 padding. Throws RequestFailed "手机号加密失败。" for a key that is
    // not 32 bytes, an IV that is not 16 bytes, or a failure of the cipher.
    static QByteArray aesEncrypt(const QByteArray &plainText, const QByteArray &key, const QByteArray &iv);
    // The masked forms of the account-deletion log line.
    static QString maskedUserID(const QString &userID);
    static QString maskedTailNumber(const QString &tailNumber);

private:
    QString m_sourceID;
    RodaLogger m_logger;
    PhoneCryptoConfiguration m_phoneCrypto;
    QString m_googleRedirectURI;
};
