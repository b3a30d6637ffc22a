#include "services/AppHttpServiceError.h"
#include "services/SharedCredentialStore.h"
#include "tests/account/UserAuthServiceFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StdoutCapture.h"

#include "orv/OrvNetworkError.h"

#include "tools/dev-service/PhoneCipher.h"

#include <limits>

using devservice::DevResponse;
using devservice::UserDirectory;

namespace {

const QString testPhone = QString::fromLatin1(UserDirectory::testPhoneNumber);
const QString testCode = QString::fromLatin1(UserDirectory::testVerificationCode);
const QString sendCodePath = UserAuthService::sendCodePath;
const QString loginPath = UserAuthService::phoneLoginPath;

} // namespace

TEST_F(UserAuthServiceTest, TheCodeRequestSendsTheEncryptedNumberTrimmedAtTheEndsOnly)
{
    EXPECT_TRUE(
        testsupport::runTask(auth->sendVerificationCode(QStringLiteral("  ") + testPhone + QStringLiteral("\n"), deviceID)));
    const QJsonObject body = lastBody(sendCodePath);
    EXPECT_EQ(body,
              (QJsonObject{{QStringLiteral("phone"), QStringLiteral("aL5CZmhsCffPtGVblI9vyQ==")},
                           {QStringLiteral("device_id"), deviceID},
                           {QStringLiteral("source_id"), sourceID}}));

    testsupport::runTask(auth->sendVerificationCode(QStringLiteral(" 138 1234 5678 "), deviceID));
    EXPECT_EQ(devservice::PhoneCipher::decrypt(lastBody(sendCodePath).value(QStringLiteral("phone")).toString()),
              QStringLiteral("138 1234 5678"));

    service().scriptNext("POST", sendCodePath, DevResponse::envelope(QJsonObject{{QStringLiteral("result"), false}}));
    EXPECT_FALSE(testsupport::runTask(auth->sendVerificationCode(testPhone, deviceID)));
}

TEST_F(UserAuthServiceTest, APhoneSignInSendsTheCodeAsAnIntegerAndTheServiceTakesIt)
{
    const UserLoginResponse login = testsupport::runTask(auth->loginWithPhone(testPhone, testCode, deviceID));
    const QJsonObject body = lastBody(loginPath);
    EXPECT_EQ(body.value(QStringLiteral("code")), QJsonValue(qint64(12345))) << "the leading zero does not reach the wire";
    EXPECT_EQ(body.value(QStringLiteral("phone")), QJsonValue(QStringLiteral("aL5CZmhsCffPtGVblI9vyQ==")));
    EXPECT_EQ(body.value(QStringLiteral("device_id")), QJsonValue(deviceID));
    EXPECT_EQ(body.value(QStringLiteral("source_id")), QJsonValue(sourceID));
    EXPECT_EQ(body.size(), 4);

    const devservice::DevUser &user = service().state().users().userForPhone(testPhone);
    EXPECT_EQ(login.userId, user.userID);
    EXPECT_EQ(login.userName, user.userName);
    EXPECT_EQ(login.firstLogin, true);
    QString tokenUser;
    EXPECT_EQ(service().state().accessTokenStatus(login.accessToken, &tokenUser),
              devservice::DevServiceState::TokenStatus::Valid);
    EXPECT_EQ(tokenUser, user.userID);
    EXPECT_EQ(service().state().refreshTokenStatus(login.refreshToken), devservice::DevServiceState::TokenStatus::Valid);
}

TEST_F(UserAuthServiceTest, TheTypedCodeGoesAsItsDecimalValue)
{
    struct Case
    {
        QString expected; // what the service was told to accept
        QString typed;
        qint64 sent;
    };
    const QList<Case> cases = {
        {testCode, QStringLiteral("+012345"), 12345},
        {testCode, QStringLiteral("0000012345"), 12345},
        {QStringLiteral("-42"), QStringLiteral("-42"), -42},
        {QStringLiteral("9223372036854775807"), QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        service().state().users().setExpectedCode(c.expected);
        testsupport::runTask(auth->loginWithPhone(testPhone, c.typed, deviceID));
        const QJsonValue code = lastBody(loginPath).value(QStringLiteral("code"));
        EXPECT_TRUE(code.isDouble());
        EXPECT_EQ(code.toInteger(), c.sent);
    }
}

TEST_F(UserAuthServiceTest, InputChecksRefuseBeforeSendingAnything)
{
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<void>(UserAuthService &)> call;
        QString message;
    };
    const auto login = [](QString phone, QString code) {
        return [phone, code](UserAuthService &service) -> QCoro::Task<void> {
            co_await service.loginWithPhone(phone, code, QStringLiteral("device-1"));
        };
    };
    const QString emptyPhone = QStringLiteral("手机号不能为空。");
    const QString badCode = QStringLiteral("验证码格式错误。");
    const QList<Case> cases = {
        {"a code request for blanks",
         [](UserAuthService &service) -> QCoro::Task<void> {
             co_await service.sendVerificationCode(QStringLiteral(" \t\n"), QStringLiteral("device-1"));
         },
         emptyPhone},
        {"a sign-in without a number", login(QStringLiteral("   "), QStringLiteral("012345")), emptyPhone},
        {"the code is checked first", login(QString(), QString()), badCode},
        {"a code with a blank in front", login(testPhone, QStringLiteral(" 012345")), badCode},
        {"a code with a blank behind", login(testPhone, QStringLiteral("012345 ")), badCode},
        {"a letter", login(testPhone, QStringLiteral("01234a")), badCode},
        {"a lone sign", login(testPhone, QStringLiteral("+")), badCode},
        {"full-width digits", login(testPhone, QStringLiteral("０１２３４５")), badCode},
        {"beyond 64 bits", login(testPhone, QStringLiteral("9223372036854775808")), badCode},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = expectError<AppHttpServiceError>(c.call(*auth));
        EXPECT_EQ(error.kind(), AppHttpServiceError::Kind::RequestFailed);
        EXPECT_EQ(error.errorDescription(), c.message);
    }
    // Calls made after all of them are the only ones the service has seen.
    testsupport::runTask(auth->sendVerificationCode(testPhone, deviceID));
    testsupport::runTask(auth->loginWithPhone(testPhone, testCode, deviceID));
    EXPECT_EQ(received(sendCodePath), 1);
    EXPECT_EQ(received(loginPath), 1);
}

// The service answers a wrong code with 400000, the code it also uses for an expired session.
// Answered to the sign-in call, it is the caller's error: nobody is signed out, nothing refreshed.
TEST_F(UserAuthServiceTest, AWrongCodeReachesTheCallerWithoutEndingTheSession)
{
    signInSession();
    service().state().users().setExpectedCode(QStringLiteral("654321"));
    std::optional<StdoutCapture> quiet(std::in_place);
    const auto error = expectError<AppHttpServiceError>(auth->loginWithPhone(testPhone, testCode, deviceID));
    quiet.reset();
    EXPECT_EQ(error.kind(), AppHttpServiceError::Kind::ServiceError);
    EXPECT_EQ(error.serviceCode(), 400000);
    EXPECT_EQ(error.message(), QStringLiteral("验证码错误"));
    EXPECT_TRUE(session->signOutMessages.isEmpty());
    EXPECT_EQ(session->refreshes, 0);
    EXPECT_EQ(SharedCredentialStore::authorizationHeader(), QStringLiteral("Bearer ") + session->accessToken);
    EXPECT_EQ(received(loginPath), 1);
}

TEST_F(UserAuthServiceTest, TheBearerFormRemovesOnlyABearerPrefixAndSurroundingWhiteSpace)
{
    struct Case
    {
        QString given;
        QString sent;
    };
    const QList<Case> cases = {
        {QStringLiteral("abc"), QStringLiteral("Bearer abc")},
        {QStringLiteral(" \tabc\n"), QStringLiteral("Bearer abc")},
        {QStringLiteral("Bearer abc"), QStringLiteral("Bearer abc")},
        {QStringLiteral("bEaReR abc"), QStringLiteral("Bearer abc")},
        {QStringLiteral("  BEARER   abc  "), QStringLiteral("Bearer abc")},
        {QStringLiteral("Bearerabc"), QStringLiteral("Bearer Bearerabc")},
        {QStringLiteral("bearer+abc"), QStringLiteral("Bearer bearer+abc")},
        {QStringLiteral("+abc"), QStringLiteral("Bearer +abc")},
        {QStringLiteral("Bearer +abc+"), QStringLiteral("Bearer +abc+")},
        {QStringLiteral("Bearer Bearer abc"), QStringLiteral("Bearer Bearer abc")},
        {QString(), QStringLiteral("Bearer ")},
        {QStringLiteral("Bearer "), QStringLiteral("Bearer ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(UserAuthService::bearerToken(c.given), c.sent);
    }
}

TEST_F(UserAuthServiceTest, ARefreshSendsTheBearerFormAndGetsARotatedToken)
{
    signInSession();
    const QString oldRefreshToken = session->refreshToken;
    const RefreshTokenResponse refreshed = testsupport::runTask(
        auth->refreshToken(QStringLiteral(" bearer ") + oldRefreshToken + QStringLiteral(" "), deviceID));
    EXPECT_EQ(lastBody(UserAuthService::refreshPath),
              (QJsonObject{{QStringLiteral("refresh_token"), QStringLiteral("Bearer ") + oldRefreshToken},
                           {QStringLiteral("device_id"), deviceID},
                           {QStringLiteral("source_id"), sourceID}}));
    EXPECT_EQ(refreshed.refresh, true);
    ASSERT_TRUE(refreshed.refreshToken);
    EXPECT_NE(*refreshed.refreshToken, oldRefreshToken);
    EXPECT_EQ(service().state().accessTokenStatus(refreshed.accessToken), devservice::DevServiceState::TokenStatus::Valid);
    EXPECT_TRUE(session->signOutMessages.isEmpty());
}

// The refresh is a call of the signed-in session: a used-up refresh token ends it as any other
// call's would.
TEST_F(UserAuthServiceTest, ARefreshWithAUsedTokenKeepsTheExpiredSessionHandling)
{
    signInSession();
    const QString used = session->refreshToken;
    testsupport::runTask(auth->refreshToken(used, deviceID));
    std::optional<StdoutCapture> quiet(std::in_place);
    const auto error = expectError<OrvNetworkError>(auth->refreshToken(used, deviceID));
    quiet.reset();
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::TokenExpired);
    EXPECT_EQ(session->signOutMessages.size(), 1);
}

TEST_F(UserAuthServiceTest, TheOAuthExchangesSendTheFixedSourceIDAndTheirRedirectURI)
{
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<LoginGoogleAuthResponse>(UserAuthService &, QString code)> exchange;
        QString path;
        QString navigateURI;
    };
    const QList<Case> cases = {
        {"Google",
         [](UserAuthService &service, QString code) {
             return service.loginWithGoogle(code, QStringLiteral("state-1"), deviceID);
         },
         UserAuthService::googleLoginPath,
         QStringLiteral("com.googleusercontent.apps.0000000000000-localdevserviceoauthclient000000:/oauth2redirect")},
        {"Ulka",
         [](UserAuthService &service, QString code) { return service.loginWithUlka(code, QStringLiteral("state-1"), deviceID); },
         UserAuthService::ulkaLoginPath, QStringLiteral("pellin://oauth2redirect")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("code-") + QLatin1String(c.name);
        service().state().users().registerOAuthCode(code, QStringLiteral("oauth-user-1"));
        const LoginGoogleAuthResponse login = testsupport::runTask(c.exchange(*auth, code));
        EXPECT_EQ(lastBody(c.path),
                  (QJsonObject{{QStringLiteral("device_id"), deviceID},
                               {QStringLiteral("source_id"), QStringLiteral("palvorin")},
                               {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                               {QStringLiteral("code"), code},
                               {QStringLiteral("navigate_uri"), c.navigateURI},
                               {QStringLiteral("state"), QStringLiteral("state-1")}}));
        EXPECT_EQ(login.userId, QStringLiteral("oauth-user-1"));
        EXPECT_EQ(login.subId, QStringLiteral("sub-oauth-user-1"));
        ASSERT_TRUE(login.accessToken && login.refreshToken);
        EXPECT_EQ(service().state().accessTokenStatus(*login.accessToken), devservice::DevServiceState::TokenStatus::Valid);
        EXPECT_EQ(service().state().refreshTokenStatus(*login.refreshToken), devservice::DevServiceState::TokenStatus::Valid);
    }
}

TEST_F(UserAuthServiceTest, AnUnknownOAuthCodeIsTheCallersErrorNotAnExpiredSession)
{
    signInSession();
    std::optional<StdoutCapture> quiet(std::in_place);
    const auto error = expectError<AppHttpServiceError>(
        auth->loginWithUlka(QStringLiteral("nobody-issued-this"), QString(), deviceID));
    quiet.reset();
    EXPECT_EQ(error.kind(), AppHttpServiceError::Kind::ServiceError);
    EXPECT_EQ(error.serviceCode(), 400000);
    EXPECT_TRUE(session->signOutMessages.isEmpty());
    EXPECT_EQ(session->refreshes, 0);
}

TEST_F(UserAuthServiceTest, SignInAnswersDecodeFromSnakeAndCamelKeys)
{
    struct Case
    {
        const char *name;
        QJsonObject data;
    };
    const QList<Case> cases = {
        {"snake",
         {{QStringLiteral("user_id"), QStringLiteral("u-9")},
          {QStringLiteral("access_token"), QStringLiteral("a")},
          {QStringLiteral("refresh_token"), QStringLiteral("r")},
          {QStringLiteral("first_login"), true}}},
        {"camel",
         {{QStringLiteral("userId"), QStringLiteral("u-9")},
          {QStringLiteral("accessToken"), QStringLiteral("a")},
          {QStringLiteral("refreshToken"), QStringLiteral("r")},
          {QStringLiteral("firstLogin"), true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service().scriptNext("POST", loginPath, DevResponse::envelope(c.data));
        const UserLoginResponse login = testsupport::runTask(auth->loginWithPhone(testPhone, testCode, deviceID));
        EXPECT_EQ(login,
                  (UserLoginResponse{QStringLiteral("u-9"), std::nullopt, true, QStringLiteral("a"), QStringLiteral("r")}));
    }

    service().scriptNext("POST", loginPath,
                         DevResponse::envelope(QJsonObject{{QStringLiteral("user_id"), QStringLiteral("u-9")},
                                                           {QStringLiteral("access_token"), QStringLiteral("a")}}));
    EXPECT_EQ(expectError<OrvNetworkError>(auth->loginWithPhone(testPhone, testCode, deviceID)).kind(),
              OrvNetworkError::Kind::DecodingFailed)
        << "a sign-in answer needs its refresh token";

    service().scriptNext("POST", UserAuthService::refreshPath,
                         DevResponse::envelope(QJsonObject{{QStringLiteral("access_token"), QStringLiteral("a")}}));
    EXPECT_EQ(testsupport::runTask(auth->refreshToken(QStringLiteral("r"), deviceID)),
              (RefreshTokenResponse{QStringLiteral("a"), std::nullopt, std::nullopt}));
}

TEST_F(UserAuthServiceTest, SignInCallsWriteNoLogLineOfTheirOwn)
{
    LogCapture logs;
    testsupport::runTask(auth->sendVerificationCode(testPhone, deviceID));
    const UserLoginResponse login = testsupport::runTask(auth->loginWithPhone(testPhone, testCode, deviceID));
    EXPECT_TRUE(logs.messages(QStringLiteral("com.kesto.agent.auth.api")).isEmpty());
    EXPECT_FALSE(logs.allText().contains(testPhone));
    EXPECT_FALSE(logs.allText().contains(login.accessToken));
}
