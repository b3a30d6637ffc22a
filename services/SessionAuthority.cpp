#include "services/SessionAuthority.h"

namespace {

std::weak_ptr<SessionAuthority> &registered()
{
    static std::weak_ptr<SessionAuthority> authority;
    return authority;
}

} // namespace

SessionAuthority::~SessionAuthority() = default;

std::shared_ptr<SessionAuthority> SessionAuthority::current()
{
    return registered().lock();
}

void SessionAuthority::setCurrent(std::weak_ptr<SessionAuthority> authority)
{
    registered() = std::move(authority);
}
