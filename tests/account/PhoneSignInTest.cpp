#include "tests/account/SignInFixture.h"

#include "account/UserAuthService.h"
#include "services/AppNetworkConfig.h"
#include "services/SharedCredentialStore.h"
#include "tests/support/ExpectError.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include "services/AppHttpServiceError.h"

#include "orv/OrvTokenRefreshError.h"
#include "orv/OrvTokenRefreshManager.h"

#include <QSignalSpy>

using devservice::DevResponse;
using testsupport::runTask;

namespace {

const QString wrongCode = QStringLiteral("验证码有误");
const QString tooManyWrongCodes = QStringLiteral("登录失败");

} // namespace

class PhoneSignInTest : public SignInTest
{
};

TEST_F(PhoneSignInTest, ACodeRequestAsksTheServiceForTheNumberAndLeavesTheStateAlone)
{
    const UserAuthState before = manager->state();
    EXPECT_TRUE(runTask(manager->requestVerificationCode(testPhone)));
    const QList<devservice::DevRequest> requests = service().receivedRequests(UserAuthService::sendCodePath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().jsonBody().value(QStringLiteral("device_id")).toString(), deviceID);
    EXPECT_EQ(manager->state(), before);

    service().scriptNext("POST", UserAuthService::sendCodePath,
                         DevResponse::envelope(QJsonObject{{QStringLiteral("result"), false}}));
    LogCapture logs;
    EXPECT_FALSE(runTask(manager->requestVerificationCode(testPhone)));
    EXPECT_TRUE(logs.allText().contains(QStringLiteral("send login code returned result=false")));
    EXPECT_EQ(manager->state(), before);

    service().scriptNext("POST", UserAuthService::sendCodePath,
                         DevResponse::businessError(500100, QStringLiteral("发送过于频繁")));
    const AppHttpServiceError error = expectError<AppHttpServiceError>(manager->requestVerificationCode(testPhone));
    EXPECT_EQ(error.serviceCode(), 500100);
    EXPECT_EQ(manager->state(), before);
}

TEST_F(PhoneSignInTest, SigningInPublishesAStoredSessionAfterTheRefreshes)
{
    QList<UserAuthState::Kind> kinds;
    QObject::connect(manager.get(), &UserAuthManager::stateChanged,
                     [&kinds](const UserAuthState &state) { kinds.append(state.kind); });
    LogCapture logs;
    signInByPhone();

    EXPECT_EQ(kinds, (QList<UserAuthState::Kind>{UserAuthState::Kind::Authorizing, UserAuthState::Kind::Authenticated}));
    const QJsonObject body = service().receivedRequests(UserAuthService::phoneLoginPath).first().jsonBody();
    EXPECT_EQ(body.value(QStringLiteral("code")), QJsonValue(qint64(12345))) << "the typed code's value, as an integer";

    const UserAuthSession &signedIn = session();
    QString userID;
    EXPECT_EQ(service().state().accessTokenStatus(signedIn.accessToken, &userID),
              devservice::DevServiceState::TokenStatus::Valid);
    EXPECT_EQ(signedIn.userID, userID);
    EXPECT_EQ(signedIn.deviceID, deviceID);
    EXPECT_EQ(signedIn.issuedAt, clockNow);
    EXPECT_EQ(signedIn.accessTokenExpiresAt, clockNow.addSecs(7200));
    EXPECT_EQ(signedIn.refreshTokenExpiresAt, clockNow.addSecs(2592000));
    EXPECT_EQ(signedIn.firstLogin, true);
    EXPECT_EQ(signedIn.phoneNumber, testPhone) << "filled by the profile refresh";
    EXPECT_TRUE(signedIn.entitlementActive.has_value()) << "filled by the entitlement refresh";
    EXPECT_EQ(manager->invalidCodeAttemptCount(), 0);
    EXPECT_EQ(SharedCredentialStore::authorizationHeader(), QStringLiteral("Bearer ") + signedIn.accessToken);
    EXPECT_EQ(events(QStringLiteral("register_submit")).size(), 1);

    EXPECT_EQ(storedSession(), signedIn) << "restored by the next start";

    const QString logText = logs.allText();
    for (const QString &secret : {signedIn.accessToken, signedIn.refreshToken, testPhone, signedIn.userID})
        EXPECT_FALSE(logText.contains(secret)) << secret.toStdString();
}

TEST_F(PhoneSignInTest, OnlyTheFirstSignInOfAnAccountCountsAsARegistration)
{
    signInByPhone();
    manager->signOut();
    signInByPhone();
    EXPECT_EQ(session().firstLogin, false);
    EXPECT_EQ(events(QStringLiteral("register_submit")).size(), 1);
}

TEST_F(PhoneSignInTest, WrongCodesAreCountedAndTheThirdChangesTheMessage)
{
    service().state().users().setExpectedCode(QStringLiteral("999999"));
    const QStringList expected = {wrongCode, wrongCode, tooManyWrongCodes, tooManyWrongCodes};
    for (qsizetype attempt = 0; attempt < expected.size(); ++attempt) {
        SCOPED_TRACE(attempt + 1);
        EXPECT_FALSE(runTask(manager->login(testPhone, testCode)));
        EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(expected.at(attempt)));
        EXPECT_EQ(manager->invalidCodeAttemptCount(), attempt + 1);
    }

    // Another kind of failure starts the count again.
    service().scriptNext("POST", UserAuthService::phoneLoginPath, DevResponse::businessError(500000, QStringLiteral("服务繁忙")));
    EXPECT_FALSE(runTask(manager->login(testPhone, testCode)));
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(QStringLiteral("服务繁忙")));
    EXPECT_EQ(manager->invalidCodeAttemptCount(), 0);
    EXPECT_FALSE(runTask(manager->login(testPhone, testCode)));
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(wrongCode));

    // The right code signs in and clears the count.
    service().state().users().setExpectedCode(testCode);
    signInByPhone();
    EXPECT_EQ(manager->invalidCodeAttemptCount(), 0);
}

TEST_F(PhoneSignInTest, WhatCountsAsAWrongCode)
{
    struct Case
    {
        const char *name;
        DevResponse answer;
        bool wrongCode;
    };
    const QList<Case> cases = {
        {"400000 to the sign-in itself, without a message", DevResponse::businessError(400000, QString()), true},
        {"400000 to the sign-in itself, with the expiry text",
         DevResponse::businessError(400000, QStringLiteral("refresh token expired")), true},
        {"a message about the code, any case", DevResponse::businessError(410001, QStringLiteral("Invalid Code")), true},
        {"a message naming the OTP", DevResponse::businessError(410002, QStringLiteral("OTP expired")), true},
        {"another business error", DevResponse::businessError(500001, QStringLiteral("系统错误")), false},
        {"an HTTP failure", DevResponse::json(QJsonObject(), 404), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        manager->setInvalidCodeAttemptCount(0);
        service().scriptNext("POST", UserAuthService::phoneLoginPath, c.answer);
        EXPECT_FALSE(runTask(manager->login(testPhone, testCode)));
        EXPECT_EQ(manager->invalidCodeAttemptCount(), c.wrongCode ? 1 : 0);
        EXPECT_EQ(manager->state().message == wrongCode, c.wrongCode) << manager->state().message->toStdString();
    }
    EXPECT_TRUE(authority->signOutMessages.isEmpty()) << "a refused sign-in is no expired session";
}

TEST_F(PhoneSignInTest, ACodeThatIsNoNumberIsAWrongCodeAndIsNotSent)
{
    EXPECT_FALSE(runTask(manager->login(testPhone, QStringLiteral("12a456"))));
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(wrongCode));
    EXPECT_TRUE(service().receivedRequests(UserAuthService::phoneLoginPath).isEmpty());
}

TEST_F(PhoneSignInTest, BlankInputIsRefusedWithoutARequest)
{
    for (const auto &[phone, code] : {std::pair{QStringLiteral("  "), testCode}, std::pair{testPhone, QStringLiteral("\n")}}) {
        EXPECT_FALSE(runTask(manager->login(phone, code)));
        EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(QStringLiteral("请输入手机号和验证码。")));
    }
    EXPECT_TRUE(service().receivedRequests(UserAuthService::phoneLoginPath).isEmpty());
}

TEST_F(PhoneSignInTest, ASignInLetsATokenRefreshRunAgainAfterThreeFailures)
{
    // Three failed refreshes block the refresh manager until something may have changed.
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_ANY_THROW(runTask(OrvTokenRefreshManager::shared().handleTokenExpired()));
    try {
        runTask(OrvTokenRefreshManager::shared().handleTokenExpired());
        FAIL() << "the refresh ran";
    } catch (const OrvTokenRefreshError &error) {
        ASSERT_EQ(error.kind(), OrvTokenRefreshError::Kind::MaxRetryExceeded);
    }

    signInByPhone();
    try {
        runTask(OrvTokenRefreshManager::shared().handleTokenExpired());
    } catch (const OrvTokenRefreshError &error) {
        EXPECT_NE(error.kind(), OrvTokenRefreshError::Kind::MaxRetryExceeded) << "still blocked after the sign-in";
    } catch (...) {
        // The refresh ran (and failed for its own reason): no longer blocked.
    }
}

TEST_F(PhoneSignInTest, TheLoginMessageIsShownTrimmedAndCleared)
{
    manager->showLoginMessage(QStringLiteral("\n"));
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated());
    manager->showLoginMessage(QStringLiteral("  验证码发送失败，请稍后重试。 "));
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(QStringLiteral("验证码发送失败，请稍后重试。")));
    manager->clearLoginMessage();
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated());

    signInByPhone();
    const UserAuthState signedIn = manager->state();
    manager->clearLoginMessage();
    EXPECT_EQ(manager->state(), signedIn);
}
