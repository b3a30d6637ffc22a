#include "services/SharedCredentialStore.h"

#include <mutex>

namespace SharedCredentialStore {

namespace {

std::mutex lock;
std::optional<QString> storedAuthorizationHeader;
std::optional<QString> storedUserID;

} // namespace

std::optional<QString> authorizationHeader()
{
    std::lock_guard guard(lock);
    return storedAuthorizationHeader;
}

std::optional<QString> userID()
{
    std::lock_guard guard(lock);
    return storedUserID;
}

void replace(const std::optional<QString> &authorizationHeader, const std::optional<QString> &userID)
{
    std::lock_guard guard(lock);
    storedAuthorizationHeader = authorizationHeader;
    storedUserID = userID;
}

} // namespace SharedCredentialStore
