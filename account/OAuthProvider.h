#pragma once

#include <QString>

// The OAuth providers a user can sign in with.
enum class OAuthProvider {
    Google,
    Ulka,
};

// What a browser sign-in needs to know of the providers: the application's Google OAuth client
// and the two authorisation pages (addresses without query).
struct OAuthSettings
{
    QString googleClientID;
    QString googleAuthorizationURL;
    QString ulkaAuthorizationURL;
};
