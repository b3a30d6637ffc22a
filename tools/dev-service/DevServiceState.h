#pragma once

#include "tools/dev-service/FeedbackBook.h"
#include "tools/dev-service/HistoryBook.h"
#include "tools/dev-service/HotwordBook.h"
#include "tools/dev-service/MeetingBook.h"
#include "tools/dev-service/MeetingStreamScript.h"
#include "tools/dev-service/PersonaBook.h"
#include "tools/dev-service/RecognitionStreamScript.h"
#include "tools/dev-service/ReleaseFeed.h"
#include "tools/dev-service/UserDirectory.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace devservice {

// The service's business codes for expired credentials.
namespace BusinessCode {
inline constexpr int accessTokenExpired = 410000;
inline constexpr int refreshTokenExpired = 400000;
} // namespace BusinessCode

// What the dev service remembers between requests, shared by its route groups: the application
// credentials that signatures are checked with, the accounts, the signed-in users and their
// tokens, and the objects uploaded through presigned URLs. Tests reach it through DevService::state() to sign a
// user in or expire a token on demand. Used on the service's thread only.
class DevServiceState
{
public:
    // The local application's credentials; the program's configuration defaults carry the same.
    static constexpr const char *appID = "991516";
    static constexpr const char *defaultAppSecret = "4de70e7b379dd80dfb239f9edcccfd3e";

    enum class TokenStatus {
        Valid,
        Expired,
        Unknown,
    };

    struct Tokens
    {
        QString accessToken;
        QString refreshToken;
    };

    // Where a presigned upload may put one object, until `expiresAt`.
    struct UploadSlot
    {
        QString objectPath;
        QByteArray method;
        QByteArray contentType;
        QString signature;
        QDateTime expiresAt;
    };

    struct StoredObject
    {
        QByteArray data;
        QByteArray contentType;
    };

    const QString &appSecret() const { return m_appSecret; }
    void setAppSecret(const QString &secret) { m_appSecret = secret; }

    // Signs the user in (making the user on first use) with a new token pair.
    Tokens signIn(const QString &userID);
    // The user an access token belongs to, when it is valid.
    TokenStatus accessTokenStatus(const QString &accessToken, QString *userID = nullptr) const;
    // Whether an "Authorization" value is "Bearer " and a valid access token; its user goes into
    // `userID`.
    bool isValidBearer(const QString &authorization, QString *userID = nullptr) const;
    TokenStatus refreshTokenStatus(const QString &refreshToken) const;
    void expireAccessToken(const QString &accessToken);
    void expireRefreshToken(const QString &refreshToken);
    // A new token pair for the user of a valid refresh token, which is used up: presented again,
    // it counts as expired.
    Tokens rotateTokens(const QString &refreshToken);
    // Expires every token of the user.
    void revokeUser(const QString &userID);
    // Forgets every token of the user, as a restart of the service does: they are unknown from now on.
    void forgetUser(const QString &userID);

    // What a sign-in needs to outlive the service: the accounts, every token with its user and
    // whether it has expired, and the numbers of the next hot word and persona ids (so that no id
    // comes back). fromJson() replaces them and is false (changing nothing) for a record it
    // cannot read.
    QJsonObject accountsToJson() const;
    bool accountsFromJson(const QJsonObject &record);
    // What an account keeps beside it: its hot words, personas and history (from which its totals
    // are counted), or nothing when it has none of them. fromJson() replaces them and is false
    // (changing nothing) for a record it cannot read, or one of another account.
    std::optional<QJsonObject> accountBooksToJson(const QString &userID) const;
    bool accountBooksFromJson(const QString &userID, const QJsonObject &record);

    UserDirectory &users() { return m_users; }
    HotwordBook &hotwords() { return m_hotwords; }
    PersonaBook &personas() { return m_personas; }
    HistoryBook &history() { return m_history; }
    RecognitionStreamScript &recognitionStream() { return m_recognitionStream; }
    MeetingBook &meetings() { return m_meetings; }
    MeetingStreamScript &meetingStream() { return m_meetingStream; }
    FeedbackBook &feedback() { return m_feedback; }
    ReleaseFeed &releases() { return m_releases; }

    // A new slot, named by the returned id.
    QString addUploadSlot(UploadSlot slot);
    std::optional<UploadSlot> uploadSlot(const QString &slotID) const;
    void storeObject(const QString &objectPath, StoredObject object);
    std::optional<StoredObject> object(const QString &objectPath) const;

private:
    struct Token
    {
        QString userID;
        bool expired = false;
    };

    static QString newToken(const char *kind);
    static TokenStatus status(const QHash<QString, Token> &tokens, const QString &token, QString *userID);

    QString m_appSecret = QString::fromLatin1(defaultAppSecret);
    QHash<QString, Token> m_accessTokens;
    QHash<QString, Token> m_refreshTokens;
    QHash<QString, UploadSlot> m_uploadSlots;
    QHash<QString, StoredObject> m_objects;
    UserDirectory m_users;
    HotwordBook m_hotwords;
    PersonaBook m_personas;
    HistoryBook m_history;
    RecognitionStreamScript m_recognitionStream;
    MeetingBook m_meetings;
    MeetingStreamScript m_meetingStream;
    FeedbackBook m_feedback;
    ReleaseFeed m_releases;
};

} // namespace devservice
