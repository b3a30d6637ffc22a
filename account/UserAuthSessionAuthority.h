#pragma once

#include "services/SessionAuthority.h"

#include <QPointer>

class UserAuthManager;

// The sign-in manager as the request layer reaches it when the service reports an expired token.
// Holds the manager weakly: once it is gone a refresh fails with OrvTokenRefreshError
// NoRefreshHandlerSet and a sign-out does nothing. Used on the main thread.
class UserAuthSessionAuthority final : public SessionAuthority
{
public:
    explicit UserAuthSessionAuthority(UserAuthManager &manager);

    // The manager's token exchange (joining one already running); the entitlement and profile
    // steps that follow it are not awaited. Throws the exchange's error, and OrvNetworkError
    // TokenExpired when nobody is signed in or the user signed out meanwhile.
    QCoro::Task<void> refreshSession() override;
    void signOut(const QString &message, std::source_location location) override;

private:
    QPointer<UserAuthManager> m_manager;
};
