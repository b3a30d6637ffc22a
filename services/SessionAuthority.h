#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <source_location>

// What the request layer asks of the sign-in manager when the service reports an expired token.
// The composition root registers the manager with setCurrent() once it exists; the token
// handlers look it up every time they run and never keep it. Until it is registered, and once it
// is gone, they find nobody: a token refresh then fails with OrvTokenRefreshError
// NoRefreshHandlerSet, and nobody is signed out. Used on the main thread.
class SessionAuthority
{
public:
    virtual ~SessionAuthority();

    // Obtains a new access token and stores it in SharedCredentialStore. Throws what stopped it
    // when no new token could be had; the requests waiting for the refresh then fail with that
    // error instead of being sent again with the old token.
    virtual QCoro::Task<void> refreshSession() = 0;

    // Forgets the signed-in session and shows the sign-in screen with `message`. `location` is the
    // code that forced the sign-out, for the logout analytics event.
    virtual void signOut(const QString &message, std::source_location location) = 0;

    static std::shared_ptr<SessionAuthority> current();
    static void setCurrent(std::weak_ptr<SessionAuthority> authority);
};
