#pragma once

#include "speech/ASRSignInState.h"

#include <QPointer>

class UserAuthManager;

// The recognition client's view of the application's sign-in manager. A manager that is gone
// (the program is shutting down) counts as signed out.
class UserAuthManagerSignInState final : public ASRSignInState
{
public:
    explicit UserAuthManagerSignInState(UserAuthManager &manager);

    QCoro::Task<void> refreshSessionIfNeeded(bool force) override;
    std::optional<UserAuthSession> currentSession() const override;

private:
    QPointer<UserAuthManager> m_manager;
};
