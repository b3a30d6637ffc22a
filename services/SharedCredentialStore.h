#pragma once

#include <QString>

#include <optional>

// The signed-in user's credentials as the request layer puts them on every call: the
// "Authorization" value ("Bearer " and the access token) and the user id, both absent while
// nobody is signed in. The sign-in manager, the only writer, replaces both together under one
// lock whenever its state changes; the common headers read them for every request, on the
// networking threads. Each read copies one value under the lock, so a reader may see the user id
// of one write and the authorization of the next. Any thread may read.
namespace SharedCredentialStore {

std::optional<QString> authorizationHeader();
std::optional<QString> userID();
// Both values at once, under one acquisition; absent ones are cleared.
void replace(const std::optional<QString> &authorizationHeader, const std::optional<QString> &userID);

} // namespace SharedCredentialStore
