#include "services/SharedCredentialStore.h"

#include <mutex>

namespace SharedCredentialStore {

namespace {

// Made on first use (a thread-safe one-time initialisation), so a reader on any thread, however
// early, finds the lock and the two values ready.
struct Store
{
    std::mutex lock;
    std::optional<QString> authorizationHeader;
    std::optional<QString> userID;
};

Store &store()
{
    static Store instance;
    return instance;
}

} // namespace

std::optional<QString> authorizationHeader()
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    return s.authorizationHeader;
}

std::optional<QString> userID()
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    return s.userID;
}

void replace(const std::optional<QString> &authorizationHeader, const std::optional<QString> &userID)
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.authorizationHeader = authorizationHeader;
    s.userID = userID;
}

} // namespace SharedCredentialStore
