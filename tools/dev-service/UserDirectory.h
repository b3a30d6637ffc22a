#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace devservice {

// One account of the dev service: who it is, what its profile says, its referral status and its
// data-optimisation choice. Tests change these fields to script the answers.
struct DevUser
{
    QString userID;
    QString phoneNumber; // empty for an account made by an OAuth sign-in
    QString userName;
    bool entitlementActive = true;
    std::optional<QString> entitlementExpiresAt; // ISO 8601, as sent
    bool activationCompleted = true;
    int optimizePalvorin = 1; // 1 opted in, 2 opted out
    int signIns = 0;          // the first one is answered with first_login true
};

// The accounts of the dev service and what signing in takes: the verification code every phone
// number is accepted with, and the OAuth authorisation codes. Used on the service's thread only.
class UserDirectory
{
public:
    // A number and code that sign in on a fresh service. The code has a leading zero on purpose:
    // the client sends the integer 12345 for it, which has to be accepted.
    static constexpr const char *testPhoneNumber = "13812345678";
    static constexpr const char *testVerificationCode = "012345";
    // Any OAuth code that starts with this signs oauthUserID in (for manual runs); tests may
    // register codes of their own.
    static constexpr const char *oauthCodePrefix = "dev-oauth-";
    static constexpr const char *oauthUserID = "dev-oauth-user";
    // The content resource "user_write_off_notice" (UTF-8).
    static constexpr const char *writeOffNotice = "注销账号后，该账号的全部数据将被删除且无法恢复。";

    // The code that phone sign-ins must carry, for every number, as it is typed; tests change it
    // to make the next codes wrong.
    const QString &expectedCode() const { return m_expectedCode; }
    void setExpectedCode(const QString &code) { m_expectedCode = code; }
    // Whether a sign-in's code matches the expected one. Both are compared as decimal integers,
    // so the leading zeros of what was typed do not count.
    bool acceptsCode(qint64 code) const;

    // The account signed in with the phone number, made on first use.
    DevUser &userForPhone(const QString &phoneNumber);
    // The account with the id, made (without a phone number) on first use.
    DevUser &user(const QString &userID);
    const DevUser *find(const QString &userID) const;
    // Forgets the account (after a write-off).
    void remove(const QString &userID);
    QStringList userIDs() const { return m_users.keys(); }

    // The accounts and who signs in with which number, to be kept across restarts; fromJson()
    // replaces them and is false (leaving them as they were) for a record it cannot read.
    // Registered OAuth codes and the expected code are not kept.
    QJsonObject toJson() const;
    bool fromJson(const QJsonObject &record);

    // `code` signs `userID` in once.
    void registerOAuthCode(const QString &code, const QString &userID);
    // The user a code signs in (a registered code is used up), or nothing for an unknown code.
    std::optional<QString> takeOAuthCode(const QString &code);

private:
    QString m_expectedCode = QString::fromLatin1(testVerificationCode);
    QHash<QString, DevUser> m_users;
    QHash<QString, QString> m_userIDByPhone;
    QHash<QString, QString> m_oauthCodes;
    int m_nextPhoneUser = 1;
};

} // namespace devservice
