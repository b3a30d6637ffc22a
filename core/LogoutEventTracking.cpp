#include "core/LogoutEventTracking.h"

LogoutEventTracking::LogoutEventTracking(Kind kind, QString name, AnalyticsParams params)
    : m_kind(kind)
    , m_name(std::move(name))
    , m_params(std::move(params))
{
}

LogoutEventTracking LogoutEventTracking::tokenUpdate(Kind kind, const QString &name, qint64 code, const QString &message,
                                                     const QString &updateType, bool logout)
{
    return {kind,
            name,
            {{QStringLiteral("code"), code},
             {QStringLiteral("message"), message},
             {QStringLiteral("updateType"), updateType},
             {QStringLiteral("logout"), logout}}};
}

LogoutEventTracking LogoutEventTracking::updateAccessToken(qint64 code, const QString &message, const QString &updateType,
                                                           bool logout)
{
    return tokenUpdate(Kind::UpdateAccessToken, QStringLiteral("update_accessToken"), code, message, updateType, logout);
}

LogoutEventTracking LogoutEventTracking::updateASRToken(qint64 code, const QString &message, const QString &updateType,
                                                        bool logout)
{
    return tokenUpdate(Kind::UpdateASRToken, QStringLiteral("update_asrToken"), code, message, updateType, logout);
}

LogoutEventTracking LogoutEventTracking::refreshEntitlement(qint64 code, const QString &message, const QString &updateType,
                                                            bool logout)
{
    return tokenUpdate(Kind::RefreshEntitlement, QStringLiteral("refresh_entitlement"), code, message, updateType, logout);
}

LogoutEventTracking LogoutEventTracking::refreshUserProfile(qint64 code, const QString &message, const QString &updateType,
                                                            bool forcefulUpdateAccessToken, bool logout)
{
    LogoutEventTracking event = tokenUpdate(Kind::RefreshUserProfile, QStringLiteral("refresh_user_profile"), code, message,
                                            updateType, logout);
    event.m_params.insert(QStringLiteral("forcefulUpdateAccessToken"), forcefulUpdateAccessToken);
    return event;
}

LogoutEventTracking LogoutEventTracking::getKeychainUserDefault(bool state, bool logout, bool hasAccessToken,
                                                                bool hasRefreshToken, double accessExpiry, double refreshExpiry,
                                                                const QString &userID)
{
    return {Kind::GetKeychainUserDefault,
            QStringLiteral("get_keychain_userDefault"),
            {{QStringLiteral("state"), state},
             {QStringLiteral("logout"), logout},
             {QStringLiteral("accessToken"), hasAccessToken},
             {QStringLiteral("refreshToken"), hasRefreshToken},
             {QStringLiteral("accessExpiry"), accessExpiry},
             {QStringLiteral("refreshExpiry"), refreshExpiry},
             {QStringLiteral("userID"), userID}}};
}

LogoutEventTracking LogoutEventTracking::keychainSetAccessToken(bool state)
{
    return {Kind::KeychainSetAccessToken, QStringLiteral("keychain_set_accessToken"), {{QStringLiteral("state"), state}}};
}

LogoutEventTracking LogoutEventTracking::keychainSetRefreshToken(bool state)
{
    return {Kind::KeychainSetRefreshToken, QStringLiteral("keychain_set_refreshToken"), {{QStringLiteral("state"), state}}};
}

LogoutEventTracking LogoutEventTracking::keychainSetASRToken(bool state)
{
    return {Kind::KeychainSetASRToken, QStringLiteral("keychain_set_asrToken"), {{QStringLiteral("state"), state}}};
}

LogoutEventTracking LogoutEventTracking::networkRefreshTokenExpired(qint64 code, const QString &message, bool hasAuthManager)
{
    return {Kind::NetworkRefreshTokenExpired,
            QStringLiteral("network_refresh_token_expired"),
            {{QStringLiteral("code"), code},
             {QStringLiteral("message"), message},
             {QStringLiteral("hasAuthManager"), hasAuthManager}}};
}

LogoutEventTracking LogoutEventTracking::logoutEvent(const QString &file, const QString &function, qint64 line)
{
    return {Kind::LogoutEvent,
            QStringLiteral("logout_event"),
            {{QStringLiteral("location"), file + QLatin1Char('#') + function + QLatin1Char(':') + QString::number(line)}}};
}
