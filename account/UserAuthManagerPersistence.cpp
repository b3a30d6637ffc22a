// Keeping the signed-in session across launches: the tokens in the keychain, the other fields in
// the user defaults.

#include "account/UserAuthManager.h"

#include "account/UserAuthStorageKeys.h"

#include "core/KeychainService.h"
#include "core/LogoutEventTracking.h"
#include "core/StoredValues.h"
#include "core/UserDefaults.h"

namespace Keys = UserAuthStorageKeys;

namespace {

double secondsSince1970(const QDateTime &instant)
{
    return double(instant.toMSecsSinceEpoch()) / 1000.0;
}

// A stored instant; a value that is missing, not a number or no date counts as missing.
std::optional<QDateTime> storedInstant(const UserDefaults &defaults, const QString &key)
{
    const std::optional<double> seconds = defaults.number(key);
    return seconds ? StoredValues::dateFromMilliseconds(*seconds * 1000.0) : std::nullopt;
}

void setOrRemove(UserDefaults &defaults, const QString &key, const std::optional<QDateTime> &instant)
{
    if (instant)
        defaults.setNumber(key, secondsSince1970(*instant));
    else
        defaults.remove(key);
}

void setOrRemove(UserDefaults &defaults, const QString &key, const std::optional<QString> &text)
{
    if (text)
        defaults.setString(key, *text);
    else
        defaults.remove(key);
}

void setOrRemove(UserDefaults &defaults, const QString &key, const std::optional<bool> &flag)
{
    if (flag)
        defaults.setBoolean(key, *flag);
    else
        defaults.remove(key);
}

} // namespace

std::optional<QString> UserAuthManager::readKeychainItem(const QString &key) const
{
    try {
        return m_keychain.read(key);
    } catch (const KeychainError &error) {
        m_logger.error(QStringLiteral("keychain read of ") + key + QStringLiteral(" failed with status ")
                       + QString::number(error.status()));
        return std::nullopt;
    }
}

bool UserAuthManager::saveKeychainItem(const QString &value, const QString &key)
{
    try {
        m_keychain.save(value, key);
        return true;
    } catch (const KeychainError &error) {
        m_logger.error(QStringLiteral("keychain save of ") + key + QStringLiteral(" failed with status ")
                       + QString::number(error.status()));
        return false;
    }
}

void UserAuthManager::persistSession(const UserAuthSession &session)
{
    trackLogoutEvent(LogoutEventTracking::keychainSetAccessToken(saveKeychainItem(session.accessToken, Keys::accessToken)));
    trackLogoutEvent(LogoutEventTracking::keychainSetRefreshToken(saveKeychainItem(session.refreshToken, Keys::refreshToken)));
    if (session.asrAccessToken)
        trackLogoutEvent(
            LogoutEventTracking::keychainSetASRToken(saveKeychainItem(*session.asrAccessToken, Keys::asrAccessToken)));
    else
        m_keychain.remove(Keys::asrAccessToken);

    m_userDefaults.setNumber(Keys::accessExpiry, secondsSince1970(session.accessTokenExpiresAt));
    m_userDefaults.setNumber(Keys::refreshExpiry, secondsSince1970(session.refreshTokenExpiresAt));
    setOrRemove(m_userDefaults, Keys::asrAccessExpiry, session.asrAccessTokenExpiresAt);
    m_userDefaults.setString(Keys::userID, session.userID);
    setOrRemove(m_userDefaults, Keys::deviceID, session.deviceID);
    setOrRemove(m_userDefaults, Keys::entitlementExpiry, session.entitlementExpiresAt);
    setOrRemove(m_userDefaults, Keys::entitlementActive, session.entitlementActive);
    setOrRemove(m_userDefaults, Keys::activationCompleted, session.activationCompleted);
    m_userDefaults.setStringList(Keys::scopes, session.scopes);
    m_userDefaults.setNumber(Keys::issuedAt, secondsSince1970(session.issuedAt));
    setOrRemove(m_userDefaults, Keys::userName, session.userName);
    setOrRemove(m_userDefaults, Keys::userPhone, session.phoneNumber);
    setOrRemove(m_userDefaults, Keys::firstLogin, session.firstLogin);
}

void UserAuthManager::restorePersistedSession()
{
    const std::optional<QString> accessToken = readKeychainItem(Keys::accessToken);
    const std::optional<QString> refreshToken = readKeychainItem(Keys::refreshToken);
    const std::optional<QDateTime> accessExpiry = storedInstant(m_userDefaults, Keys::accessExpiry);
    const std::optional<QDateTime> refreshExpiry = storedInstant(m_userDefaults, Keys::refreshExpiry);
    const std::optional<QString> userID = m_userDefaults.string(Keys::userID);
    // A session belongs to a user: one stored without a user id is damaged, not signed in.
    const bool namesUser = userID && !userID->trimmed().isEmpty();

    const bool complete = accessToken && refreshToken && accessExpiry && refreshExpiry && namesUser;
    // The event says whether each value was there; the tokens themselves never leave the keychain.
    trackLogoutEvent(LogoutEventTracking::getKeychainUserDefault(
        complete, !complete, accessToken.has_value(), refreshToken.has_value(),
        accessExpiry ? secondsSince1970(*accessExpiry) : 0, refreshExpiry ? secondsSince1970(*refreshExpiry) : 0,
        userID ? maskedPersonalValue(*userID) : QString()));
    if (!complete) {
        // Whatever is left stays until the next sign-in overwrites it or a sign-out clears it.
        stateTransition(UserAuthState::unauthenticated());
        return;
    }

    const QString asrAccessToken = readKeychainItem(Keys::asrAccessToken).value_or(QString()).trimmed();

    UserAuthSession session;
    session.accessToken = normalizedToken(*accessToken);
    session.refreshToken = normalizedToken(*refreshToken);
    session.accessTokenExpiresAt = *accessExpiry;
    session.refreshTokenExpiresAt = *refreshExpiry;
    session.userID = *userID;
    session.deviceID = m_userDefaults.string(Keys::deviceID);
    session.entitlementActive = m_userDefaults.boolean(Keys::entitlementActive);
    session.entitlementExpiresAt = storedInstant(m_userDefaults, Keys::entitlementExpiry);
    session.activationCompleted = m_userDefaults.boolean(Keys::activationCompleted);
    session.scopes = m_userDefaults.stringList(Keys::scopes).value_or(QStringList());
    session.issuedAt = storedInstant(m_userDefaults, Keys::issuedAt).value_or(now());
    session.userName = m_userDefaults.string(Keys::userName);
    session.phoneNumber = m_userDefaults.string(Keys::userPhone);
    session.firstLogin = m_userDefaults.boolean(Keys::firstLogin);
    session.asrAccessToken = asrAccessToken.isEmpty() ? std::nullopt : std::optional(asrAccessToken);
    session.asrAccessTokenExpiresAt = storedInstant(m_userDefaults, Keys::asrAccessExpiry);
    stateTransition(UserAuthState::authenticated(session));
    startPostRestoreFollowUp();
}

void UserAuthManager::clearPersistedSession()
{
    m_sessionInvalidationID = QUuid::createUuid();
    for (const QLatin1String key : {Keys::accessToken, Keys::refreshToken, Keys::asrAccessToken})
        m_keychain.remove(key);
    for (const QLatin1String key : {Keys::accessExpiry, Keys::refreshExpiry, Keys::asrAccessExpiry, Keys::userID, Keys::deviceID,
                                    Keys::entitlementExpiry, Keys::entitlementActive, Keys::activationCompleted, Keys::scopes,
                                    Keys::issuedAt, Keys::userName, Keys::userPhone, Keys::firstLogin})
        m_userDefaults.remove(key);
    m_isFetchingUserProfile = false;
    m_lastUserProfileFetchAt.reset();
    m_lastUserProfileUserID.reset();
}
