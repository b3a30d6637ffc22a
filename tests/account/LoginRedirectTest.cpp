#include "account/GoogleAuthManager.h"
#include "account/LoginRedirectRouter.h"
#include "account/OAuthCallbackPayload.h"

#include <QSet>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using Route = LoginRedirectRouter::Route;

const QString googleScheme = QStringLiteral("com.googleusercontent.apps.1234567890123-abcdefghijklmnopqrstuvwxyz012345");

std::optional<QString> none()
{
    return std::nullopt;
}

std::optional<QString> text(const char *value)
{
    return QString::fromUtf8(value);
}

} // namespace

TEST(OAuthCallbackPayloadTest, ReadsTheQueryElseTheFragment)
{
    struct Case
    {
        const char *name;
        const char *url;
        OAuthCallbackPayload expected;
    };
    const QList<Case> cases = {
        {"query with code and state", "pellin://oauth2redirect?code=abc&state=s1", {text("abc"), text("s1"), none(), none()}},
        {"the query wins over the fragment",
         "pellin://oauth2redirect?code=q&state=fromQuery#code=f&state=fromFragment",
         {text("q"), text("fromQuery"), none(), none()}},
        {"names present without a value are empty texts",
         "pellin://oauth2redirect?code&state=",
         {text(""), text(""), none(), none()}},
        {"percent-encoded error text",
         "pellin://oauth2redirect?error=access_denied&error_description=User%20cancelled",
         {none(), none(), text("access_denied"), text("User cancelled")}},
        {"a plus sign stays a plus sign", "pellin://oauth2redirect?code=a+b", {text("a+b"), none(), none(), none()}},
        {"an empty query reads the fragment", "pellin://oauth2redirect?#state=s2", {none(), text("s2"), none(), none()}},
        {"fragment pairs, other names ignored",
         "pellin://oauth2redirect#access_token=t&state=s3",
         {none(), text("s3"), none(), none()}},
        {"fragment piece without '=' and a piece of '=' only",
         "pellin://oauth2redirect#code&==&state=s4",
         {text(""), text("s4"), none(), none()}},
        {"leading '=' signs of a fragment piece are dropped",
         "pellin://oauth2redirect#==state=s5",
         {none(), text("s5"), none(), none()}},
        {"fragment values are decoded once more",
         "pellin://oauth2redirect#error=e&error_description=two%2520words",
         {none(), none(), text("e"), text("two words")}},
        {"a percent sign that starts no escape stays",
         "pellin://oauth2redirect#state=100%25off",
         {none(), text("100%off"), none(), none()}},
        {"the later of two names wins", "pellin://oauth2redirect#state=a&state=b", {none(), text("b"), none(), none()}},
        {"nothing to read", "pellin://oauth2redirect", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OAuthCallbackPayload payload = OAuthCallbackPayload::fromUrl(QUrl(QString::fromUtf8(c.url)));
        EXPECT_EQ(payload.code, c.expected.code);
        EXPECT_EQ(payload.state, c.expected.state);
        EXPECT_EQ(payload.error, c.expected.error);
        EXPECT_EQ(payload.errorDescription, c.expected.errorDescription);
    }
}

TEST(OAuthCallbackPayloadTest, AnInvalidUrlGivesAnEmptyPayload)
{
    const QUrl invalid(QStringLiteral("http://[broken"), QUrl::StrictMode);
    ASSERT_FALSE(invalid.isValid());
    EXPECT_EQ(OAuthCallbackPayload::fromUrl(invalid), OAuthCallbackPayload{});
}

TEST(LoginRedirectRouterTest, RoutesEachUrlToItsEntry)
{
    struct Case
    {
        QString url;
        Route expected;
    };
    const QList<Case> cases = {
        {googleScheme + QStringLiteral(":/oauth2redirect?code=c&state=s"), Route::GoogleOAuth},
        {googleScheme.toUpper() + QStringLiteral(":/oauth2redirect"), Route::GoogleOAuth},
        {googleScheme + QStringLiteral(":/elsewhere"), Route::NotForSignIn},
        {QStringLiteral("com.googleusercontent.apps.9999999999999-otherclient:/oauth2redirect"), Route::NotForSignIn},
        {QStringLiteral("pellin://oauth2redirect?code=c&state=s"), Route::UlkaOAuth},
        {QStringLiteral("pellin://oauth2redirect"), Route::UlkaOAuth},
        {QStringLiteral("pellin://oauth2redirect/any/path"), Route::UlkaOAuth},
        {QStringLiteral("pellin:/oauth2redirect#state=s"), Route::UlkaOAuth},
        {QStringLiteral("PELLIN://oauth2redirect"), Route::UlkaOAuth},
        {QStringLiteral("Pellin:/oauth2redirect"), Route::UlkaOAuth},
        {QStringLiteral("pellin://login?token=t"), Route::LoginCallback},
        {QStringLiteral("pellin:/other"), Route::LoginCallback},
        {QStringLiteral("PELLIN://settings"), Route::LoginCallback},
        {QStringLiteral("https://oauth2redirect/oauth2redirect"), Route::NotForSignIn},
        {QStringLiteral("mailto:someone@example.com"), Route::NotForSignIn},
        {QStringLiteral("/oauth2redirect"), Route::NotForSignIn},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(LoginRedirectRouter::route(QUrl(c.url), googleScheme, QStringLiteral("pellin")), c.expected);
    }
}

TEST(GoogleAuthManagerTest, EachSignInGetsItsOwnStateOnThePage)
{
    GoogleAuthManager manager;
    manager.setSettings({QStringLiteral("1234567890123-ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"),
                         QStringLiteral("https://accounts.example/auth"), QStringLiteral("http://127.0.0.1:1/oauth/authorize")});
    EXPECT_EQ(manager.googleRedirectScheme(),
              QStringLiteral("com.googleusercontent.apps.1234567890123-abcdefghijklmnopqrstuvwxyz012345"));

    QSet<QString> states;
    for (int i = 0; i < 50; ++i) {
        const QUrl page = manager.beginSignIn(OAuthProvider::Google);
        const QString state = QUrlQuery(page).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        EXPECT_EQ(state.size(), 22) << "128 bits, base64url without padding";
        EXPECT_FALSE(state.contains(QLatin1Char('+')) || state.contains(QLatin1Char('/')) || state.contains(QLatin1Char('=')));
        states.insert(state);
    }
    EXPECT_EQ(states.size(), 50);
}

TEST(GoogleAuthManagerTest, ARedirectIsTakenOnceForItsProviderAndState)
{
    GoogleAuthManager manager;
    EXPECT_FALSE(manager.acceptRedirect(OAuthProvider::Google, QString()));
    EXPECT_FALSE(manager.acceptRedirect(OAuthProvider::Google, std::nullopt)) << "nothing pending";

    const QString first = QUrlQuery(manager.beginSignIn(OAuthProvider::Ulka)).queryItemValue(QStringLiteral("state"));
    EXPECT_FALSE(manager.acceptRedirect(OAuthProvider::Google, first)) << "the other provider";
    EXPECT_FALSE(manager.acceptRedirect(OAuthProvider::Ulka, first.toUpper()));
    EXPECT_FALSE(manager.acceptRedirect(OAuthProvider::Ulka, QString()));
    const QString second = QUrlQuery(manager.beginSignIn(OAuthProvider::Ulka)).queryItemValue(QStringLiteral("state"));
    EXPECT_FALSE(manager.acceptRedirect(OAuthProvider::Ulka, first)) << "replaced by the second start";
    EXPECT_TRUE(manager.acceptRedirect(OAuthProvider::Ulka, second));
    EXPECT_FALSE(manager.hasPendingSignIn());
    EXPECT_FALSE(manager.acceptRedirect(OAuthProvider::Ulka, second)) << "used once";
}
