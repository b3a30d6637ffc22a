#pragma once

#include "account/UserAuthSession.h"

#include <optional>

// Who is signed in, for the features that keep data per user. The sign-in manager provides it;
// tests give a session of their own. Read on the main thread.
class UserSessionProviding
{
public:
    virtual ~UserSessionProviding() = default;

    // The signed-in session, absent in every state but signed in.
    virtual std::optional<UserAuthSession> currentSession() const = 0;
};
