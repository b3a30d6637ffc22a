#include "account/LoginRedirectRouter.h"

#include "account/GoogleAuthManager.h"
#include "account/OAuthCallbackPayload.h"
#include "account/UserAuthManager.h"

LoginRedirectRouter::LoginRedirectRouter(UserAuthManager &manager)
    : m_manager(&manager)
{
}

LoginRedirectRouter::Route LoginRedirectRouter::route(const QUrl &url, const QString &googleRedirectScheme,
                                                      const QString &callbackScheme)
{
    const QString scheme = url.scheme().toLower();
    const QString redirectPath = QLatin1String(GoogleAuthManager::redirectPath);
    if (scheme.isEmpty())
        return Route::NotForSignIn;
    if (scheme == googleRedirectScheme.toLower() && url.path() == redirectPath)
        return Route::GoogleOAuth;
    if (scheme == QLatin1String(GoogleAuthManager::ulkaRedirectScheme)
        && (url.host() == QLatin1String("oauth2redirect") || (url.host().isEmpty() && url.path() == redirectPath)))
        return Route::UlkaOAuth;
    if (scheme == callbackScheme.toLower())
        return Route::LoginCallback;
    return Route::NotForSignIn;
}

QCoro::Task<bool> LoginRedirectRouter::open(QUrl url)
{
    if (!m_manager)
        co_return false;
    const Route target = route(url, m_manager->googleRedirectScheme(), m_manager->callbackScheme());
    const OAuthCallbackPayload payload = OAuthCallbackPayload::fromUrl(url);
    switch (target) {
    case Route::GoogleOAuth:
        co_await m_manager->handleGoogleOAuthCallback(payload);
        co_return true;
    case Route::UlkaOAuth:
        co_await m_manager->handleUlkaOAuthCallback(payload);
        co_return true;
    case Route::LoginCallback:
        m_manager->handleLoginCallback(url);
        co_return true;
    case Route::NotForSignIn:
        co_return false;
    }
    Q_UNREACHABLE();
}
