#include "account/GoogleAuthManager.h"

#include "account/UserAuthService.h"

#include <QRandomGenerator>
#include <QUrlQuery>

#include <array>

QString GoogleAuthManager::googleRedirectScheme() const
{
    return (QStringLiteral("com.googleusercontent.apps.") + m_settings.googleClientID).toLower();
}

QUrl GoogleAuthManager::redirectUri(OAuthProvider provider) const
{
    // The same addresses the code exchange names as "navigate_uri".
    return QUrl(provider == OAuthProvider::Google ? UserAuthService::googleRedirectURI(m_settings.googleClientID)
                                                  : UserAuthService::ulkaRedirectURI);
}

QString GoogleAuthManager::clientID(OAuthProvider provider) const
{
    // Ulka knows the application by its product source id.
    return provider == OAuthProvider::Google ? m_settings.googleClientID : UserAuthService::defaultSourceID;
}

QUrl GoogleAuthManager::beginSignIn(OAuthProvider provider)
{
    m_pending = PendingSignIn{provider, newState()};
    QUrl page(provider == OAuthProvider::Google ? m_settings.googleAuthorizationURL : m_settings.ulkaAuthorizationURL);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), QString::fromLatin1(QUrl::toPercentEncoding(clientID(provider))));
    query.addQueryItem(QStringLiteral("redirect_uri"),
                       QString::fromLatin1(QUrl::toPercentEncoding(redirectUri(provider).toString(QUrl::FullyEncoded))));
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    // Google refuses an authorisation request that names no scope; the exchange needs only who
    // the user is.
    if (provider == OAuthProvider::Google)
        query.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid%20email%20profile"));
    query.addQueryItem(QStringLiteral("state"), m_pending->state);
    page.setQuery(query);
    return page;
}

bool GoogleAuthManager::acceptRedirect(OAuthProvider provider, const std::optional<QString> &state)
{
    if (!m_pending || m_pending->provider != provider || !state || state->isEmpty() || *state != m_pending->state)
        return false;
    m_pending.reset();
    return true;
}

QString GoogleAuthManager::newState()
{
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
