#include "account/UserAuthSessionAuthority.h"

#include "account/UserAuthManager.h"

#include "orv/OrvTokenRefreshError.h"

UserAuthSessionAuthority::UserAuthSessionAuthority(UserAuthManager &manager)
    : m_manager(&manager)
{
}

QCoro::Task<void> UserAuthSessionAuthority::refreshSession()
{
    // Only the copy is used: this authority may be gone when the refresh ends.
    const QPointer<UserAuthManager> manager = m_manager;
    if (!manager)
        throw OrvTokenRefreshError::noRefreshHandlerSet();
    QCoro::Task<void> refresh = manager->refreshSessionForRequestLayer();
    co_await std::move(refresh);
}

void UserAuthSessionAuthority::signOut(const QString &message, std::source_location location)
{
    if (m_manager)
        m_manager->signOut(message, location);
}
