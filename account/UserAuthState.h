#pragma once

#include "account/UserAuthSession.h"

#include <QString>

#include <optional>

// Where the sign-in stands: nobody signed in (with a message for the login screen, or none), a
// signed-in session, the manager still being built, or a sign-in request under way.
struct UserAuthState
{
    enum class Kind {
        Unauthenticated,
        Authenticated,
        Loading,
        Authorizing,
    };

    Kind kind = Kind::Loading;
    std::optional<QString> message;         // Unauthenticated only
    std::optional<UserAuthSession> session; // Authenticated only

    static UserAuthState unauthenticated(std::optional<QString> message = std::nullopt);
    static UserAuthState authenticated(UserAuthSession session);
    static UserAuthState loading();
    static UserAuthState authorizing();

    bool isAuthenticated() const { return kind == Kind::Authenticated; }
    bool isUnauthenticated() const { return kind == Kind::Unauthenticated; }

    bool operator==(const UserAuthState &other) const = default;

    // The text form for log lines: user id, entitlement flag and expiry; never a token.
    QString description() const;
};
