#pragma once

#include "platform/AnalyticsReporter.h"

#include <QString>

// Sub-events of the sign-in state and token handling, recorded through one analytics event.
// Parameter keys are camelCase. Tokens never enter an event: the keychain read reports only
// whether each token was there.
class LogoutEventTracking
{
public:
    enum class Kind {
        UpdateAccessToken,
        UpdateASRToken,
        RefreshEntitlement,
        RefreshUserProfile,
        GetKeychainUserDefault,
        KeychainSetAccessToken,
        KeychainSetRefreshToken,
        KeychainSetASRToken,
        NetworkRefreshTokenExpired,
        LogoutEvent,
    };

    static LogoutEventTracking updateAccessToken(qint64 code, const QString &message, const QString &updateType, bool logout);
    static LogoutEventTracking updateASRToken(qint64 code, const QString &message, const QString &updateType, bool logout);
    static LogoutEventTracking refreshEntitlement(qint64 code, const QString &message, const QString &updateType, bool logout);
    static LogoutEventTracking refreshUserProfile(qint64 code, const QString &message, const QString &updateType,
                                                  bool forcefulUpdateAccessToken, bool logout);
    static LogoutEventTracking getKeychainUserDefault(bool state, bool logout, bool hasAccessToken, bool hasRefreshToken,
                                                      double accessExpiry, double refreshExpiry, const QString &userID);
    static LogoutEventTracking keychainSetAccessToken(bool state);
    static LogoutEventTracking keychainSetRefreshToken(bool state);
    static LogoutEventTracking keychainSetASRToken(bool state);
    static LogoutEventTracking networkRefreshTokenExpired(qint64 code, const QString &message, bool hasAuthManager);
    static LogoutEventTracking logoutEvent(const QString &file, const QString &function, qint64 line);

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    const AnalyticsParams &params() const { return m_params; }

private:
    LogoutEventTracking(Kind kind, QString name, AnalyticsParams params);
    static LogoutEventTracking tokenUpdate(Kind kind, const QString &name, qint64 code, const QString &message,
                                           const QString &updateType, bool logout);

    Kind m_kind;
    QString m_name;
    AnalyticsParams m_params;
};
