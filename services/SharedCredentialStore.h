#pragma once

#include <QString>

#include <optional>

// The signed-in user's credentials as the request layer puts them on every call: the
// "Authorization" value ("Bearer " and the access token) and the user id. The sign-in manager
// replaces both together whenever its state changes and after a token refresh; the common headers
// read them for every request. Any thread may read or write.
namespace SharedCredentialStore {

std::optional<QString> authorizationHeader();
std::optional<QString> userID();
// Both values at once; absent ones are cleared.
void replace(const std::optional<QString> &authorizationHeader, const std::optional<QString> &userID);

} // namespace SharedCredentialStore
