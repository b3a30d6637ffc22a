#include "account/UserAuthState.h"

#include "account/UserAuthManager.h"

UserAuthState UserAuthState::unauthenticated(std::optional<QString> message)
{
    UserAuthState state;
    state.kind = Kind::Unauthenticated;
    state.message = std::move(message);
    return state;
}

UserAuthState UserAuthState::authenticated(UserAuthSession session)
{
    UserAuthState state;
    state.kind = Kind::Authenticated;
    state.session = std::move(session);
    return state;
}

UserAuthState UserAuthState::loading()
{
    return {};
}

UserAuthState UserAuthState::authorizing()
{
    UserAuthState state;
    state.kind = Kind::Authorizing;
    return state;
}

QString UserAuthState::description() const
{
    switch (kind) {
    case Kind::Unauthenticated:
        if (message && !message->isEmpty())
            return QStringLiteral("unauthenticated(") + *message + QLatin1Char(')');
        return QStringLiteral("unauthenticated");
    case Kind::Authenticated: {
        const std::optional<bool> active = session->entitlementActive;
        const QString activeText = active ? (*active ? QStringLiteral("true") : QStringLiteral("false"))
                                          : QStringLiteral("unknown");
        const std::optional<QDateTime> &expires = session->entitlementExpiresAt;
        const QString expiresText = expires ? expires->toUTC().toString(Qt::ISODate) : QStringLiteral("nil");
        // The user id is personal: the line shows only enough of it to tell two users apart.
        return QStringLiteral("authenticated(user:") + UserAuthManager::maskedPersonalValue(session->userID)
            + QStringLiteral(", entitlement_active:") + activeText + QStringLiteral(", entitlement_expires:") + expiresText
            + QLatin1Char(')');
    }
    case Kind::Loading:
        return QStringLiteral("loading");
    case Kind::Authorizing:
        return QStringLiteral("authorizing");
    }
    return QString();
}
