#pragma once

#include <QString>

// The user-defaults key of one user's entry: `prefix` followed by the user id, percent-escaped so
// that no id can reach another user's key or a key of another kind. Ids of letters, digits and
// "-._~" are kept as they are, so the keys of ordinary ids are those of the plain concatenation.
QString userScopedKey(const QString &prefix, const QString &userID);
