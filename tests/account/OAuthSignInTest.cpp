#include "tests/account/SignInFixture.h"

#include "account/LoginRedirectRouter.h"
#include "account/UserAuthService.h"
#include "services/SharedCredentialStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include <QUrlQuery>

using devservice::DevResponse;
using testsupport::runTask;

namespace {

struct Provider
{
    const char *name;
    OAuthProvider provider;
    QString exchangePath;
};

const QList<Provider> providers = {
    {"Google", OAuthProvider::Google, UserAuthService::googleLoginPath},
    {"Ulka", OAuthProvider::Ulka, UserAuthService::ulkaLoginPath},
};

QString queryValue(const QUrl &url, const char *name)
{
    return QUrlQuery(url).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

} // namespace

class OAuthSignInTest : public SignInTest
{
protected:
    // Starts a sign-in and returns the page it opened.
    QUrl start(OAuthProvider provider)
    {
        const qsizetype before = urlOpener.opened.size();
        manager->startOAuthSignIn(provider);
        EXPECT_EQ(urlOpener.opened.size(), before + 1);
        return urlOpener.opened.isEmpty() ? QUrl() : urlOpener.opened.last();
    }

    // The provider's redirect back to the application for `page`, with `query` added.
    static QUrl redirect(const QUrl &page, const QString &query)
    {
        QUrl url(queryValue(page, "redirect_uri"));
        url.setQuery(query);
        return url;
    }

    // Hands the URL to the router, as the application shell does.
    bool open(const QUrl &url)
    {
        LoginRedirectRouter router(*manager);
        return runTask(router.open(url));
    }

    qsizetype exchanges(const Provider &provider) { return service().receivedRequests(provider.exchangePath).size(); }
};

TEST_F(OAuthSignInTest, StartingOpensTheProvidersPageWithAFreshState)
{
    const AppConfiguration settings = configuration();
    QStringList states;
    for (const Provider &provider : providers) {
        SCOPED_TRACE(provider.name);
        const QUrl page = start(provider.provider);
        const QString expectedPage = provider.provider == OAuthProvider::Google ? settings.googleAuthorizationURL
                                                                                : settings.ulkaAuthorizationURL;
        EXPECT_EQ(page.adjusted(QUrl::RemoveQuery), QUrl(expectedPage));
        EXPECT_EQ(queryValue(page, "client_id"),
                  provider.provider == OAuthProvider::Google ? settings.googleClientID : QStringLiteral("palvorin"));
        EXPECT_EQ(queryValue(page, "response_type"), QStringLiteral("code"));
        EXPECT_EQ(queryValue(page, "scope"),
                  provider.provider == OAuthProvider::Google ? QStringLiteral("openid email profile") : QString());
        const QUrl redirectUri(queryValue(page, "redirect_uri"));
        EXPECT_EQ(redirectUri.toString(),
                  provider.provider == OAuthProvider::Google ? UserAuthService::googleRedirectURI(settings.googleClientID)
                                                             : QStringLiteral("pellin://oauth2redirect"));
        EXPECT_EQ(LoginRedirectRouter::route(redirectUri, manager->googleRedirectScheme(), manager->callbackScheme()),
                  provider.provider == OAuthProvider::Google ? LoginRedirectRouter::Route::GoogleOAuth
                                                             : LoginRedirectRouter::Route::UlkaOAuth);
        states.append(queryValue(page, "state"));
        EXPECT_EQ(states.last().size(), 22);
    }
    EXPECT_NE(states.first(), states.last());
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated()) << "the page is open; nothing else changed";
}

TEST_F(OAuthSignInTest, TheRedirectWithTheRecordedStateSignsInOnce)
{
    for (const Provider &provider : providers) {
        SCOPED_TRACE(provider.name);
        const QString userID = QStringLiteral("oauth-user-") + QString::fromLatin1(provider.name);
        service().state().users().registerOAuthCode(QStringLiteral("code-1"), userID);
        const QUrl page = start(provider.provider);
        const QString state = queryValue(page, "state");
        const QUrl back = redirect(page, QStringLiteral("code=code-1&state=") + state);

        EXPECT_TRUE(open(back));
        ASSERT_TRUE(manager->state().isAuthenticated()) << manager->state().message.value_or(QString()).toStdString();
        EXPECT_EQ(session().userID, userID);
        EXPECT_EQ(session().issuedAt, clockNow);
        EXPECT_EQ(session().deviceID, deviceID);
        EXPECT_EQ(SharedCredentialStore::authorizationHeader(), QStringLiteral("Bearer ") + session().accessToken);
        EXPECT_EQ(storedSession(), manager->currentSession()) << "stored";
        const QJsonObject body = service().receivedRequests(provider.exchangePath).last().jsonBody();
        EXPECT_EQ(body.value(QStringLiteral("state")).toString(), state);
        EXPECT_EQ(body.value(QStringLiteral("code")).toString(), QStringLiteral("code-1"));
        EXPECT_EQ(body.value(QStringLiteral("navigate_uri")).toString(), queryValue(page, "redirect_uri"));

        // The same redirect a second time, once signed out again, belongs to no sign-in.
        manager->signOut();
        EXPECT_TRUE(open(back));
        EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(text("auth_login_flow_tampered_retry")));
        EXPECT_EQ(exchanges(provider), 1);
    }
}

TEST_F(OAuthSignInTest, RedirectsThatBelongToNoSignInAreRefused)
{
    struct Case
    {
        const char *name;
        bool started;
        std::function<QString(const QString &state)> query;
        OAuthProvider redirectedBy;
    };
    const QList<Case> cases = {
        {"no sign-in under way", false, [](const QString &) { return QStringLiteral("code=c&state=guessed"); },
         OAuthProvider::Google},
        {"a wrong state", true, [](const QString &state) { return QStringLiteral("code=c&state=x") + state; },
         OAuthProvider::Google},
        {"an empty state", true, [](const QString &) { return QStringLiteral("code=c&state="); }, OAuthProvider::Google},
        {"no state", true, [](const QString &) { return QStringLiteral("code=c"); }, OAuthProvider::Google},
        {"the other provider's redirect", true, [](const QString &state) { return QStringLiteral("code=c&state=") + state; },
         OAuthProvider::Ulka},
        {"an error without the state", true,
         [](const QString &) { return QStringLiteral("error=access_denied&error_description=Call%20us"); },
         OAuthProvider::Google},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        manager = makeManager(*defaults);
        const QUrl page = c.started ? start(OAuthProvider::Google) : QUrl();
        const QString state = queryValue(page, "state");
        QUrl back = c.redirectedBy == OAuthProvider::Google
            ? QUrl(UserAuthService::googleRedirectURI(configuration().googleClientID))
            : QUrl(UserAuthService::ulkaRedirectURI);
        back.setQuery(c.query(state));

        EXPECT_TRUE(open(back));
        EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(text("auth_login_flow_tampered_retry")));
        if (!c.started)
            continue;
        // The sign-in under way still takes its own redirect.
        service().state().users().registerOAuthCode(QStringLiteral("good"), QStringLiteral("oauth-user"));
        EXPECT_TRUE(open(redirect(page, QStringLiteral("code=good&state=") + state)));
        EXPECT_TRUE(manager->state().isAuthenticated());
        manager->signOut();
    }
    EXPECT_EQ(exchanges(providers.at(0)), 5) << "only the real redirects were exchanged";
    EXPECT_EQ(exchanges(providers.at(1)), 0);
}

TEST_F(OAuthSignInTest, AnErrorRedirectShowsOurOwnTextAndEndsTheSignIn)
{
    const QUrl page = start(OAuthProvider::Google);
    const QString state = queryValue(page, "state");
    EXPECT_TRUE(
        open(redirect(page, QStringLiteral("error=access_denied&error_description=Call%20%2B1%20555%200100&state=") + state)));
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(text("auth_login_exception_retry")));

    service().state().users().registerOAuthCode(QStringLiteral("late"), QStringLiteral("oauth-user"));
    EXPECT_TRUE(open(redirect(page, QStringLiteral("code=late&state=") + state)));
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(text("auth_login_flow_tampered_retry")));
    EXPECT_EQ(exchanges(providers.at(0)), 0);
}

TEST_F(OAuthSignInTest, WhileSignedInARedirectChangesNothing)
{
    signInByPhone();
    const UserAuthState signedIn = manager->state();
    const QUrl page = start(OAuthProvider::Google);
    const QString state = queryValue(page, "state");
    const QList<QUrl> redirects = {
        redirect(page, QStringLiteral("error=access_denied&error_description=Secret%20text&state=") + state),
        redirect(page, QStringLiteral("code=c&state=wrong")),
        redirect(page, QStringLiteral("code=c&state=") + state),
        QUrl(QStringLiteral("pellin://oauth2redirect?code=c&state=") + state),
        QUrl(QStringLiteral("pellin://login?token=Secret")),
    };
    for (const QUrl &url : redirects) {
        SCOPED_TRACE(url.toString().toStdString());
        LogCapture logs;
        EXPECT_TRUE(open(url));
        EXPECT_EQ(manager->state(), signedIn);
        EXPECT_EQ(SharedCredentialStore::authorizationHeader(), QStringLiteral("Bearer ") + signedIn.session->accessToken);
        const QStringList lines = logs.messages(QStringLiteral("com.kesto.agent.auth"));
        EXPECT_EQ(lines.size(), 1);
        EXPECT_FALSE(logs.allText().contains(QStringLiteral("Secret")));
        EXPECT_FALSE(logs.allText().contains(state));
    }
    EXPECT_EQ(exchanges(providers.at(0)) + exchanges(providers.at(1)), 0);
    EXPECT_EQ(storedSession(), signedIn.session) << "the stored session stays";
}

TEST_F(OAuthSignInTest, AFailedExchangeShowsTheServicesReason)
{
    struct Case
    {
        const char *name;
        DevResponse answer;
        QString message;
    };
    const QList<Case> cases = {
        {"a business error", DevResponse::businessError(500000, QStringLiteral("授权码无效")), QStringLiteral("授权码无效")},
        {"tokens missing",
         DevResponse::envelope(QJsonObject{{QStringLiteral("user_id"), QStringLiteral("u1")},
                                           {QStringLiteral("access_token"), QStringLiteral("   ")},
                                           {QStringLiteral("refresh_token"), QStringLiteral("r")}}),
         text("auth_response_invalid_retry")},
        {"no user id",
         DevResponse::envelope(QJsonObject{{QStringLiteral("access_token"), QStringLiteral("a")},
                                           {QStringLiteral("refresh_token"), QStringLiteral("r")}}),
         text("auth_response_invalid_retry")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl page = start(OAuthProvider::Ulka);
        service().scriptNext("POST", UserAuthService::ulkaLoginPath, c.answer);
        EXPECT_TRUE(open(redirect(page, QStringLiteral("code=c&state=") + queryValue(page, "state"))));
        EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(c.message));
        EXPECT_FALSE(storedSession()) << "nothing stored";
    }
}

TEST_F(OAuthSignInTest, ABearerPrefixedTokenIsStoredBare)
{
    const QUrl page = start(OAuthProvider::Google);
    service().scriptNext("POST", UserAuthService::googleLoginPath,
                         DevResponse::envelope(QJsonObject{{QStringLiteral("user_id"), QStringLiteral(" u1 ")},
                                                           {QStringLiteral("access_token"), QStringLiteral("Bearer a+b/c=")},
                                                           {QStringLiteral("refresh_token"), QStringLiteral("r1")}}));
    EXPECT_TRUE(open(redirect(page, QStringLiteral("code=c&state=") + queryValue(page, "state"))));
    ASSERT_TRUE(manager->state().isAuthenticated());
    EXPECT_EQ(session().accessToken, QStringLiteral("a+b/c="));
    EXPECT_EQ(session().userID, QStringLiteral("u1"));
}

TEST_F(OAuthSignInTest, WithoutAnOpenerStartingShowsAnError)
{
    manager->setUrlOpener(nullptr);
    manager->startOAuthSignIn(OAuthProvider::Google);
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(text("auth_login_exception_retry")));
}

TEST_F(OAuthSignInTest, BrowserLoginFallsBackToTheInAppSignIn)
{
    manager->showLoginMessage(QStringLiteral("旧的提示"));
    manager->startBrowserLogin();
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated());

    signInByPhone();
    const UserAuthState signedIn = manager->state();
    manager->startBrowserLogin();
    EXPECT_EQ(manager->state(), signedIn);
}

TEST_F(OAuthSignInTest, ABrowserSignInRedirectWhileSignedOutAsksToSignInAgain)
{
    EXPECT_TRUE(open(QUrl(QStringLiteral("PELLIN://login?access_token=t&refresh_token=r"))));
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(text("auth_login_missing_credentials_retry")));
    EXPECT_FALSE(open(QUrl(QStringLiteral("https://example.com/oauth2redirect?code=c"))));
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(text("auth_login_missing_credentials_retry")));
}

TEST_F(OAuthSignInTest, APhoneSignInEndsTheBrowserSignInUnderWay)
{
    const QUrl page = start(OAuthProvider::Google);
    signInByPhone();
    manager->signOut();
    service().state().users().registerOAuthCode(QStringLiteral("late"), QStringLiteral("oauth-user"));
    EXPECT_TRUE(open(redirect(page, QStringLiteral("code=late&state=") + queryValue(page, "state"))));
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(text("auth_login_flow_tampered_retry")));
}
