#pragma once

#include "account/OAuthProvider.h"

#include <QString>
#include <QUrl>

#include <optional>

// The OAuth sign-in under way, if any, for both providers: each start makes a fresh random state
// and the provider's authorisation page that carries it; a redirect is taken only for that
// provider and with exactly that state, once. Starting again replaces the pending sign-in.
// Main thread.
class GoogleAuthManager
{
public:
    // The application's own scheme, on which Ulka redirects to "pellin://oauth2redirect".
    static constexpr const char *ulkaRedirectScheme = "pellin";
    static constexpr const char *redirectPath = "/oauth2redirect";

    void setSettings(OAuthSettings settings) { m_settings = std::move(settings); }
    const OAuthSettings &settings() const { return m_settings; }

    // Google's reversed-client-id scheme of the configured client, all lower case
    // ("com.googleusercontent.apps.<client id>").
    QString googleRedirectScheme() const;
    // Where the provider sends the browser back: the Google scheme followed by ":/oauth2redirect",
    // or "pellin://oauth2redirect".
    QUrl redirectUri(OAuthProvider provider) const;

    // Starts a sign-in: a new state, remembered as pending, and the provider's authorisation page
    // with client_id, redirect_uri, response_type=code and that state.
    QUrl beginSignIn(OAuthProvider provider);
    // Whether a redirect of `provider` carrying `state` belongs to the pending sign-in; when it
    // does, the sign-in is no longer pending. An absent or empty state never matches.
    bool acceptRedirect(OAuthProvider provider, const std::optional<QString> &state);
    bool hasPendingSignIn() const { return m_pending.has_value(); }
    // Forgets the pending sign-in: its redirect will be refused.
    void cancelPendingSignIn() { m_pending.reset(); }

    // 128 random bits from the system's generator, base64url without padding.
    static QString newState();

private:
    struct PendingSignIn
    {
        OAuthProvider provider;
        QString state;
    };

    QString clientID(OAuthProvider provider) const;

    OAuthSettings m_settings;
    std::optional<PendingSignIn> m_pending;
};
