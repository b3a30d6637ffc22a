#include "speech/UserAuthManagerSignInState.h"

#include "account/UserAuthManager.h"

UserAuthManagerSignInState::UserAuthManagerSignInState(UserAuthManager &manager)
    : m_manager(&manager)
{
}

QCoro::Task<void> UserAuthManagerSignInState::refreshSessionIfNeeded(bool force)
{
    if (m_manager)
        return m_manager->refreshSessionIfNeeded(force);
    return []() -> QCoro::Task<void> { co_return; }();
}

std::optional<UserAuthSession> UserAuthManagerSignInState::currentSession() const
{
    return m_manager ? m_manager->currentSession() : std::nullopt;
}
