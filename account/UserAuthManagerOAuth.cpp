// The OAuth sign-in of UserAuthManager: starting a browser sign-in with Google or Ulka, taking
// the provider's redirect, exchanging its code for a session, and the switched-off browser login.

#include "account/UserAuthManager.h"

#include "account/SignInFailure.h"
#include "account/UserAuthResponses.h"
#include "account/UserAuthService.h"

#include "core/Localization.h"
#include "platform/UrlOpener.h"
#include "services/AppHttpServiceError.h"

#include <QPointer>

namespace {

const QString oauthContext = QStringLiteral("google_login");

QString trimmedOrEmpty(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

QString providerName(OAuthProvider provider)
{
    return provider == OAuthProvider::Google ? QStringLiteral("google") : QStringLiteral("ulka");
}

} // namespace

void UserAuthManager::showLocalizedLoginMessage(const char *key)
{
    stateTransition(UserAuthState::unauthenticated(localizedString(QString::fromLatin1(key))));
}

void UserAuthManager::startOAuthSignIn(OAuthProvider provider)
{
    const QUrl page = m_oauth.beginSignIn(provider);
    if (m_urlOpener && m_urlOpener->open(page)) {
        m_logger.info(QStringLiteral("opened the %1 sign-in page").arg(providerName(provider)));
        return;
    }
    m_oauth.cancelPendingSignIn();
    m_logger.error(QStringLiteral("could not open the %1 sign-in page").arg(providerName(provider)));
    showLocalizedLoginMessage("auth_login_exception_retry");
}

QCoro::Task<void> UserAuthManager::handleGoogleOAuthCallback(OAuthCallbackPayload payload)
{
    return handleOAuthCallback(OAuthProvider::Google, std::move(payload));
}

QCoro::Task<void> UserAuthManager::handleUlkaOAuthCallback(OAuthCallbackPayload payload)
{
    return handleOAuthCallback(OAuthProvider::Ulka, std::move(payload));
}

QCoro::Task<void> UserAuthManager::handleOAuthCallback(OAuthProvider provider, OAuthCallbackPayload payload)
{
    // Anyone can hand the application a redirect URL, so nothing in it may end a session or
    // reach the screen: only our own texts are shown.
    if (m_state.isAuthenticated()) {
        m_logger.info(QStringLiteral("ignoring a %1 sign-in redirect while signed in").arg(providerName(provider)));
        co_return;
    }
    if (!m_oauth.acceptRedirect(provider, payload.state)) {
        m_logger.error(
            QStringLiteral("refusing a %1 sign-in redirect that belongs to no sign-in under way").arg(providerName(provider)));
        showLocalizedLoginMessage("auth_login_flow_tampered_retry");
        co_return;
    }
    if (payload.error) {
        m_logger.error(QStringLiteral("the %1 sign-in ended with an error").arg(providerName(provider)));
        showLocalizedLoginMessage("auth_login_exception_retry");
        co_return;
    }
    if (!payload.code || payload.code->isEmpty()) {
        showLocalizedLoginMessage("auth_login_exception_retry");
        co_return;
    }
    clearLoginMessage();
    const QString code = *payload.code;
    const QString state = *payload.state;
    co_await exchangeAuthorizationCode(provider, code, state);
}

QCoro::Task<bool> UserAuthManager::exchangeAuthorizationCode(OAuthProvider provider, QString code, QString state)
{
    stateTransition(UserAuthState::authorizing());
    QPointer<UserAuthManager> self(this);
    const std::shared_ptr<UserAuthService> service = m_service;
    std::optional<LoginGoogleAuthResponse> response;
    std::exception_ptr failure;
    try {
        if (provider == OAuthProvider::Google)
            response = co_await service->loginWithGoogle(code, state, m_deviceID);
        else
            response = co_await service->loginWithUlka(code, state, m_deviceID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        stateTransition(UserAuthState::unauthenticated(signInFailureText(failure)));
        co_return false;
    }
    co_return co_await completeOAuthSignIn(*response);
}

QCoro::Task<bool> UserAuthManager::completeOAuthSignIn(LoginGoogleAuthResponse response)
{
    const QString userID = trimmedOrEmpty(response.userId);
    const QString accessToken = trimmedOrEmpty(response.accessToken);
    const QString refreshToken = trimmedOrEmpty(response.refreshToken);
    if (userID.isEmpty() || accessToken.isEmpty() || refreshToken.isEmpty()) {
        showLocalizedLoginMessage("auth_response_invalid_retry");
        co_return false;
    }
    const UserAuthSession session = newSignInSession(accessToken, refreshToken, userID, response.userName, response.firstLogin);
    co_return co_await finishSignIn(session, oauthContext);
}

UserAuthSession UserAuthManager::newSignInSession(const QString &accessToken, const QString &refreshToken, const QString &userID,
                                                  const std::optional<QString> &userName, std::optional<bool> firstLogin) const
{
    const QDateTime signedInAt = now();
    return UserAuthSession{
        .accessToken = normalizedToken(accessToken),
        .refreshToken = normalizedToken(refreshToken),
        .accessTokenExpiresAt = signedInAt.addSecs(accessTokenLifetime),
        .refreshTokenExpiresAt = signedInAt.addSecs(refreshTokenLifetime),
        .userID = userID,
        .deviceID = m_deviceID,
        .entitlementActive = std::nullopt,
        .entitlementExpiresAt = std::nullopt,
        .activationCompleted = std::nullopt,
        .scopes = {},
        .issuedAt = signedInAt,
        .userName = userName,
        .phoneNumber = std::nullopt,
        .firstLogin = firstLogin,
        .asrAccessToken = std::nullopt,
        .asrAccessTokenExpiresAt = std::nullopt,
    };
}

QCoro::Task<bool> UserAuthManager::finishSignIn(UserAuthSession session, QString context)
{
    QPointer<UserAuthManager> self(this);
    std::optional<UserAuthSession> refreshed = co_await refreshEntitlementStatus(session, context, true);
    if (!self)
        co_return false;
    if (refreshed)
        session = *refreshed;
    refreshed = co_await refreshUserProfileIfNeeded(session, context);
    if (!self)
        co_return false;
    if (refreshed)
        session = *refreshed;
    completeSignIn(session);
    co_return true;
}

void UserAuthManager::startBrowserLogin()
{
    m_logger.info(QStringLiteral("browser login disabled; switching to in-app login"));
    if (!m_state.isAuthenticated())
        stateTransition(UserAuthState::unauthenticated());
}

void UserAuthManager::handleLoginCallback(const QUrl &url)
{
    Q_UNUSED(url) // browser sign-in is switched off: nothing the URL holds is read
    if (m_state.isAuthenticated()) {
        m_logger.info(QStringLiteral("ignoring a browser sign-in redirect while signed in"));
        return;
    }
    showLocalizedLoginMessage("auth_login_missing_credentials_retry");
}
