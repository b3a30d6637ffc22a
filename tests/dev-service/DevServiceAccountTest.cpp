#include "tests/dev-service/SignedCalls.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/RunTask.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QUrlQuery>

using devservice::DevServiceState;
using devservice::UserDirectory;
using namespace signedcalls;

namespace {

// "13812345678" under the develop pair, made with `openssl enc -aes-256-cbc -base64 -A`.
const QString encryptedTestPhone = QStringLiteral("aL5CZmhsCffPtGVblI9vyQ==");

QJsonObject phoneLoginBody(const QJsonValue &code)
{
    return {{QStringLiteral("phone"), encryptedTestPhone},
            {QStringLiteral("code"), code},
            {QStringLiteral("device_id"), QStringLiteral("d")},
            {QStringLiteral("source_id"), QStringLiteral("palvorin")}};
}

QJsonObject oauthBody(const QString &code, const QString &navigateURI = QStringLiteral("pellin://oauth2redirect"))
{
    return {{QStringLiteral("device_id"), QStringLiteral("d")},
            {QStringLiteral("source_id"), QStringLiteral("palvorin")},
            {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
            {QStringLiteral("code"), code},
            {QStringLiteral("navigate_uri"), navigateURI},
            {QStringLiteral("state"), QStringLiteral("s")}};
}

} // namespace

class DevServiceAccountTest : public DevServiceTest
{
protected:
    Answer post(const QString &path, const QJsonObject &body, const Headers &headers = signedHeaders())
    {
        return testsupport::runTask(send(&manager, "POST", url(path), headers, json(body)));
    }
    Answer get(const QString &path, const Headers &headers = {})
    {
        return testsupport::runTask(send(&manager, "GET", url(path), headers, {}));
    }
    Answer phoneLogin(const QJsonValue &code) { return post(QStringLiteral("/userapi/v1/palvorin-login"), phoneLoginBody(code)); }
    Answer ulkaLogin(const QJsonObject &body) { return post(QStringLiteral("/userapi/overseasv1/ulka-oauth-login"), body); }

    QNetworkAccessManager manager;
};

// The test account's code "012345" arrives as the integer 12345: the client sends what was typed
// as its decimal value.
TEST_F(DevServiceAccountTest, APhoneSignInNeedsTheExactBodyAndTheExpectedCodeAsAnInteger)
{
    const Answer signedIn = phoneLogin(12345);
    ASSERT_EQ(signedIn.code(), 0);
    const devservice::DevUser &user = service().state().users().userForPhone(QString::fromLatin1(UserDirectory::testPhoneNumber));
    EXPECT_EQ(signedIn.data().value(QStringLiteral("user_id")).toString(), user.userID);
    EXPECT_TRUE(signedIn.data().value(QStringLiteral("first_login")).toBool());
    EXPECT_EQ(service().state().accessTokenStatus(signedIn.data().value(QStringLiteral("access_token")).toString()),
              DevServiceState::TokenStatus::Valid);
    EXPECT_FALSE(phoneLogin(12345).data().value(QStringLiteral("first_login")).toBool());

    struct Case
    {
        const char *name;
        QJsonObject body;
        int code;
    };
    QJsonObject extra = phoneLoginBody(12345);
    extra.insert(QStringLiteral("country"), QStringLiteral("86"));
    QJsonObject plainPhone = phoneLoginBody(12345);
    plainPhone.insert(QStringLiteral("phone"), QStringLiteral("13812345678"));
    const QList<Case> cases = {
        {"the code as the string typed", phoneLoginBody(QString::fromLatin1(UserDirectory::testVerificationCode)), 400},
        {"the code as a string of its value", phoneLoginBody(QStringLiteral("12345")), 400},
        {"a fraction", phoneLoginBody(12345.5), 400},
        {"a member more", extra, 400},
        {"a phone number in clear", plainPhone, 400},
        {"another code", phoneLoginBody(123456), 400000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(post(QStringLiteral("/userapi/v1/palvorin-login"), c.body).code(), c.code);
    }
    service().state().users().setExpectedCode(QStringLiteral("123456"));
    EXPECT_EQ(phoneLogin(123456).code(), 0);
    EXPECT_EQ(phoneLogin(12345).code(), 400000);
}

TEST_F(DevServiceAccountTest, OAuthCodesAreRegisteredOnesUsedOnceOrPrefixedOnes)
{
    service().state().users().registerOAuthCode(QStringLiteral("once"), QStringLiteral("u-7"));
    const Answer first = ulkaLogin(oauthBody(QStringLiteral("once")));
    EXPECT_EQ(first.data().value(QStringLiteral("user_id")).toString(), QStringLiteral("u-7"));
    EXPECT_EQ(ulkaLogin(oauthBody(QStringLiteral("once"))).code(), 400000);

    const QString prefixed = QLatin1String(UserDirectory::oauthCodePrefix) + QStringLiteral("anything");
    EXPECT_EQ(ulkaLogin(oauthBody(prefixed)).data().value(QStringLiteral("user_id")).toString(),
              QLatin1String(UserDirectory::oauthUserID));
    EXPECT_EQ(ulkaLogin(oauthBody(QLatin1String(UserDirectory::oauthCodePrefix))).code(), 400000) << "the prefix alone";

    QJsonObject ownSource = oauthBody(prefixed);
    ownSource.insert(QStringLiteral("source_id"), QStringLiteral("test-source"));
    EXPECT_EQ(ulkaLogin(ownSource).code(), 400);
    EXPECT_EQ(ulkaLogin(oauthBody(prefixed, QStringLiteral("com.googleusercontent.apps.x:/oauth2redirect"))).code(), 400)
        << "the Google redirect URI on the Ulka exchange";
    EXPECT_EQ(post(QStringLiteral("/userapi/overseasv1/google-oauth-login"),
                   oauthBody(prefixed, QStringLiteral("com.googleusercontent.apps.x:/oauth2redirect")))
                  .code(),
              0);
}

TEST_F(DevServiceAccountTest, TheConsentPageRedirectsWithACodeAndTheStateGiven)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("redirect_uri"), QStringLiteral("pellin://oauth2redirect"));
    query.addQueryItem(QStringLiteral("state"), QStringLiteral("a b&c"));
    const Answer answer = get(QStringLiteral("/oauth/authorize?") + query.toString(QUrl::FullyEncoded));
    ASSERT_EQ(answer.status, 302);
    const QUrl location(QString::fromUtf8(answer.header("Location")));
    EXPECT_EQ(location.scheme(), QStringLiteral("pellin"));
    EXPECT_EQ(location.host(), QStringLiteral("oauth2redirect"));
    const QUrlQuery redirect(location);
    EXPECT_EQ(redirect.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded), QStringLiteral("a b&c"));
    const QString code = redirect.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    EXPECT_EQ(ulkaLogin(oauthBody(code)).code(), 0);

    EXPECT_EQ(get(QStringLiteral("/oauth/authorize?state=x")).status, 400);
}

TEST_F(DevServiceAccountTest, AWriteOffNeedsTheSignedInUserAndTheEndOfItsPhoneNumber)
{
    const QJsonObject login = phoneLogin(12345).data();
    const QString userID = login.value(QStringLiteral("user_id")).toString();
    const QString accessToken = login.value(QStringLiteral("access_token")).toString();
    const auto writeOff = [&](const QString &user, const QString &tail) {
        return post(QStringLiteral("/userapi/v1/user/write-off"),
                    {{QStringLiteral("user_id"), user},
                     {QStringLiteral("tail_number"), tail},
                     {QStringLiteral("version"), 1},
                     {QStringLiteral("source_id"), QStringLiteral("palvorin")}},
                    bearer(accessToken));
    };
    EXPECT_EQ(writeOff(QStringLiteral("someone-else"), QStringLiteral("5678")).code(), 403);
    EXPECT_FALSE(writeOff(userID, QStringLiteral("5679")).data().value(QStringLiteral("result")).toBool());
    EXPECT_FALSE(writeOff(userID, QString()).data().value(QStringLiteral("result")).toBool());
    EXPECT_TRUE(writeOff(userID, QStringLiteral("5678")).data().value(QStringLiteral("result")).toBool());

    EXPECT_EQ(service().state().accessTokenStatus(accessToken), DevServiceState::TokenStatus::Expired);
    EXPECT_EQ(service().state().refreshTokenStatus(login.value(QStringLiteral("refresh_token")).toString()),
              DevServiceState::TokenStatus::Expired);
    EXPECT_EQ(service().state().users().find(userID), nullptr);
    EXPECT_TRUE(phoneLogin(12345).data().value(QStringLiteral("first_login")).toBool()) << "signing in again makes a new account";
}

TEST_F(DevServiceAccountTest, TheProfileAndStatusShowWhatWasSetAndTheOptInTakesOnlyOneOrTwo)
{
    const QJsonObject login = phoneLogin(12345).data();
    const QString userID = login.value(QStringLiteral("user_id")).toString();
    const Headers headers = bearer(login.value(QStringLiteral("access_token")).toString());
    devservice::DevUser &user = service().state().users().user(userID);
    user.entitlementExpiresAt = QStringLiteral("2027-01-01T00:00:00Z");
    user.activationCompleted = false;

    EXPECT_EQ(post(QStringLiteral("/userapi/v1/user/set-profile"),
                   {{QStringLiteral("device_id"), QStringLiteral("d")},
                    {QStringLiteral("source_id"), QStringLiteral("palvorin")},
                    {QStringLiteral("user_name"), QStringLiteral("阿明")}},
                   headers)
                  .code(),
              0);
    EXPECT_EQ(post(QStringLiteral("/userapi/v1/user/set-config"), {{QStringLiteral("optimize_palvorin"), 3}}, headers).code(),
              400);
    EXPECT_EQ(post(QStringLiteral("/userapi/v1/user/set-config"), {{QStringLiteral("optimize_palvorin"), true}}, headers).code(),
              400);
    EXPECT_EQ(post(QStringLiteral("/userapi/v1/user/set-config"), {{QStringLiteral("optimize_palvorin"), 2}}, headers).code(), 0);

    const QJsonObject profile = post(QStringLiteral("/userapi/v1/user-profile"),
                                     {{QStringLiteral("device_id"), QStringLiteral("d")},
                                      {QStringLiteral("source_id"), QStringLiteral("palvorin")}},
                                     headers)
                                    .data();
    EXPECT_EQ(profile.value(QStringLiteral("profile")).toObject(),
              (QJsonObject{{QStringLiteral("user_id"), userID},
                           {QStringLiteral("user_name"), QStringLiteral("阿明")},
                           {QStringLiteral("phone"), QLatin1String(UserDirectory::testPhoneNumber)}}));
    EXPECT_EQ(profile.value(QStringLiteral("config")).toObject().value(QStringLiteral("optimize_palvorin")).toInt(), 2);

    const QJsonObject status = get(QStringLiteral("/agent-asr/app/status"), headers).data();
    EXPECT_EQ(status,
              (QJsonObject{{QStringLiteral("entitlement"),
                            QJsonObject{{QStringLiteral("active"), true},
                                        {QStringLiteral("expires_at"), QStringLiteral("2027-01-01T00:00:00Z")}}},
                           {QStringLiteral("activation"), QJsonObject{{QStringLiteral("completed"), false}}}}));
    EXPECT_EQ(get(QStringLiteral("/agent-asr/app/status"), signedHeaders()).status, 401) << "signed in only";
}
