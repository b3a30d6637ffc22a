#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// What the referral store needs of the sign-in manager: a session refresh when one is due,
// whether somebody is signed in, and the authorization header value. The sign-in manager
// implements it; tests give their own. Used on the main thread.
class FissionSessionAccess
{
public:
    virtual ~FissionSessionAccess() = default;

    // Renews the session when due (always when forced). Never throws.
    virtual QCoro::Task<void> refreshSessionIfNeeded(bool force) = 0;
    virtual bool isSignedIn() const = 0;
    // "Bearer " and the access token; absent when nobody is signed in.
    virtual std::optional<QString> authorizationHeaderValue() const = 0;
};
