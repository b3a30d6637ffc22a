#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>

class UserAuthManager;

// Hands the URLs the application is asked to open to the sign-in manager's redirect entries:
// a Google redirect (Google's reversed-client-id scheme, path "/oauth2redirect"), an Ulka
// redirect ("pellin://oauth2redirect", or "pellin:/oauth2redirect" without a host), any other URL
// of the manager's callback scheme to the browser sign-in entry. Schemes compare without regard
// to case, hosts and paths exactly. Other URLs are not the sign-in code's. Main thread.
class LoginRedirectRouter
{
public:
    enum class Route {
        GoogleOAuth,
        UlkaOAuth,
        LoginCallback,
        NotForSignIn,
    };

    explicit LoginRedirectRouter(UserAuthManager &manager);

    static Route route(const QUrl &url, const QString &googleRedirectScheme, const QString &callbackScheme);

    // Parses the URL and awaits the entry it belongs to. False when the URL is not for the
    // sign-in code (or the manager is gone).
    QCoro::Task<bool> open(QUrl url);

private:
    QPointer<UserAuthManager> m_manager;
};
