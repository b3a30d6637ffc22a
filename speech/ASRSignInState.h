#pragma once

#include "account/UserSessionProviding.h"

#include <QCoroTask>

// What the recognition client needs of the sign-in manager: a refresh of the session when it is
// due, and the session of the signed-in state. Used on the main thread.
class ASRSignInState : public UserSessionProviding
{
public:
    // Renews what is due (the access token when it expires soon); never throws.
    virtual QCoro::Task<void> refreshSessionIfNeeded(bool force) = 0;
};
