#include "tests/account/SignInFixture.h"

#include "account/UserAuthService.h"
#include "services/AppHttpServiceError.h"
#include "services/SharedCredentialStore.h"
#include "tests/support/ExpectError.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

using devservice::DevResponse;
using testsupport::runTask;

class AccountOperationsTest : public SignInTest
{
protected:
    QString refusal(QCoro::Task<void> task) { return expectError<AppHttpServiceError>(std::move(task)).errorDescription(); }
};

TEST_F(AccountOperationsTest, TheUserNameIsSentTrimmedAndStored)
{
    signInByPhone();
    const UserAuthSession before = session();
    LogCapture logs;
    runTask(manager->updateUserName(QStringLiteral("  小明 \n")));

    const QJsonObject body = service().receivedRequests(UserAuthService::setProfilePath).last().jsonBody();
    EXPECT_EQ(body.value(QStringLiteral("user_name")).toString(), QStringLiteral("小明"));
    EXPECT_EQ(body.value(QStringLiteral("device_id")).toString(), deviceID);
    EXPECT_EQ(session().userName, QStringLiteral("小明"));
    EXPECT_EQ(session().phoneNumber, before.phoneNumber);
    EXPECT_EQ(session().accessToken, before.accessToken);
    EXPECT_EQ(storedSession(), session()) << "stored";
    EXPECT_TRUE(logs.allText().contains(QStringLiteral("user profile update completed result=true name_length=2")));
}

TEST_F(AccountOperationsTest, AUserNameIsRefusedBeforeAnyRequest)
{
    EXPECT_EQ(refusal(manager->updateUserName(QStringLiteral("小明"))), text("auth_user_name_set_requires_login"));
    signInByPhone();
    EXPECT_EQ(refusal(manager->updateUserName(QStringLiteral(" \n "))), text("auth_user_name_empty"));
    EXPECT_TRUE(service().receivedRequests(UserAuthService::setProfilePath).isEmpty());

    service().scriptNext("POST", UserAuthService::setProfilePath,
                         DevResponse::envelope(QJsonObject{{QStringLiteral("result"), false}}));
    const UserAuthState signedIn = manager->state();
    EXPECT_EQ(refusal(manager->updateUserName(QStringLiteral("小明"))), text("auth_user_name_update_failed_retry_later"));
    EXPECT_EQ(manager->state(), signedIn);
}

TEST_F(AccountOperationsTest, AUserNameConfirmedAfterASignOutIsNotWrittenBack)
{
    signInByPhone();
    // The user signs out while the service stores the name.
    QObject::connect(&service(), &devservice::DevService::requestReceived, manager.get(),
                     [this](const devservice::DevRequest &request) {
                         if (request.path == UserAuthService::setProfilePath)
                             manager->signOut();
                     });
    runTask(manager->updateUserName(QStringLiteral("小明")));
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated());
    EXPECT_FALSE(defaults->contains(QStringLiteral("roda_auth_user_name")));
    EXPECT_FALSE(defaults->contains(QStringLiteral("roda_auth_user_id")));
    EXPECT_FALSE(storedSession());
}

TEST_F(AccountOperationsTest, DeletionTakesTheDecimalDigitsOfTheTailNumber)
{
    struct Case
    {
        const char *name;
        QString typed;
        QString sent;
    };
    const QList<Case> cases = {
        {"four digits with blanks around", QStringLiteral("  5678 \n"), QStringLiteral("5678")},
        {"a blank between the digits", QStringLiteral("56 78"), QStringLiteral("5678")},
        {"letters before the digits", QStringLiteral("abc5678"), QStringLiteral("5678")},
        {"six digits, all sent", QStringLiteral("345678"), QStringLiteral("345678")},
        {"full-width digits", QStringLiteral("５６７８"), QStringLiteral("5678")},
        {"full-width and ASCII mixed", QStringLiteral("5６7８"), QStringLiteral("5678")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signInByPhone();
        const QString userID = session().userID;
        const qsizetype refreshesBefore = service().receivedRequests(UserAuthService::refreshPath).size();
        LogCapture logs;
        runTask(manager->writeOffAccount(c.typed, 1));

        EXPECT_EQ(service().receivedRequests(UserAuthService::refreshPath).size(), refreshesBefore + 1)
            << "the session is refreshed first";
        const QJsonObject body = service().receivedRequests(UserAuthService::writeOffPath).last().jsonBody();
        EXPECT_EQ(body.value(QStringLiteral("tail_number")).toString(), c.sent);
        EXPECT_EQ(body.value(QStringLiteral("version")).toInt(), 1);
        EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(text("auth_account_write_off_success")));
        EXPECT_FALSE(SharedCredentialStore::authorizationHeader());
        EXPECT_FALSE(storedSession());
        EXPECT_TRUE(logs.allText().contains(QStringLiteral("attempting account write-off for user ")));
        EXPECT_FALSE(logs.allText().contains(userID)) << "the user id is masked";
    }
}

TEST_F(AccountOperationsTest, DeletionIsRefusedWithoutFourDecimalDigits)
{
    signInByPhone();
    for (const QString &typed : {QStringLiteral("567"), QStringLiteral("①②③④"), QStringLiteral("ⅤⅥⅦⅧ"), QStringLiteral("  ")}) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(refusal(manager->writeOffAccount(typed, 1)), text("auth_account_write_off_phone_digits_required"));
    }
    EXPECT_TRUE(service().receivedRequests(UserAuthService::refreshPath).isEmpty());
    EXPECT_TRUE(service().receivedRequests(UserAuthService::writeOffPath).isEmpty());
    EXPECT_TRUE(manager->state().isAuthenticated());
}

TEST_F(AccountOperationsTest, ADeletionTheServiceRefusesKeepsTheUserSignedIn)
{
    EXPECT_EQ(refusal(manager->writeOffAccount(QStringLiteral("5678"), 1)), text("auth_logout_overseas_requires_login"));
    signInByPhone();
    EXPECT_EQ(refusal(manager->writeOffAccount(QStringLiteral("1234"), 1)),
              text("auth_account_write_off_incomplete_retry_or_contact_admin"))
        << "not the end of the account's number";
    EXPECT_TRUE(manager->state().isAuthenticated());
    EXPECT_TRUE(storedSession());

    service().scriptNext("POST", UserAuthService::writeOffPath, DevResponse::businessError(500000, QStringLiteral("系统繁忙")));
    const AppHttpServiceError error = expectError<AppHttpServiceError>(manager->writeOffAccount(QStringLiteral("5678"), 1));
    EXPECT_EQ(error.serviceCode(), 500000);
    EXPECT_TRUE(manager->state().isAuthenticated());
}

TEST_F(AccountOperationsTest, TheDeletionNoticeIsTheServicesTextWhenThereIsOne)
{
    EXPECT_FALSE(runTask(manager->fetchAccountWriteOffNotice())) << "signed out";
    signInByPhone();
    const std::optional<QString> notice = runTask(manager->fetchAccountWriteOffNotice());
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isEmpty());
    const devservice::DevRequest request = service().receivedRequests(UserAuthService::contentResourcePath).last();
    EXPECT_EQ(request.header("Authorization"), (QStringLiteral("Bearer ") + session().accessToken).toUtf8());

    const auto resources = [](const QJsonArray &items) {
        return DevResponse::envelope(QJsonObject{{QStringLiteral("resources"), items}});
    };
    const auto item = [](const QString &key, const QString &content) {
        return QJsonObject{{QStringLiteral("resource_key"), key}, {QStringLiteral("content"), content}};
    };
    struct Case
    {
        const char *name;
        DevResponse answer;
        std::optional<QString> expected;
    };
    const QList<Case> cases = {
        {"trimmed, the first of the key wins",
         resources(QJsonArray{item(QStringLiteral("other"), QStringLiteral("x")),
                              item(QStringLiteral("user_write_off_notice"), QStringLiteral("  第一条 \n")),
                              item(QStringLiteral("user_write_off_notice"), QStringLiteral("第二条"))}),
         QStringLiteral("第一条")},
        {"no such resource", resources(QJsonArray{item(QStringLiteral("other"), QStringLiteral("x"))}), std::nullopt},
        {"blank content", resources(QJsonArray{item(QStringLiteral("user_write_off_notice"), QStringLiteral(" \n"))}),
         std::nullopt},
        {"a business error", DevResponse::businessError(500000, QStringLiteral("系统繁忙")), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service().scriptNext("POST", UserAuthService::contentResourcePath, c.answer);
        EXPECT_EQ(runTask(manager->fetchAccountWriteOffNotice()), c.expected);
    }
    EXPECT_TRUE(manager->state().isAuthenticated());
}

TEST_F(AccountOperationsTest, TheOptInIsWrittenAndReadAtTheService)
{
    EXPECT_EQ(expectError<AppHttpServiceError>(manager->setOptimizeDataConfig(true)).errorDescription(),
              text("auth_user_config_requires_login"));
    EXPECT_EQ(expectError<AppHttpServiceError>(manager->getOptimizeDataConfig()).errorDescription(),
              text("auth_user_config_fetch_requires_login"));
    EXPECT_TRUE(service().receivedRequests(UserAuthService::setConfigPath).isEmpty());

    signInByPhone();
    EXPECT_TRUE(runTask(manager->getOptimizeDataConfig())) << "opted in until the user says otherwise";
    EXPECT_TRUE(runTask(manager->setOptimizeDataConfig(false)));
    EXPECT_EQ(
        service().receivedRequests(UserAuthService::setConfigPath).last().jsonBody().value(QStringLiteral("optimize_palvorin")),
        QJsonValue(2));
    LogCapture logs;
    EXPECT_FALSE(runTask(manager->getOptimizeDataConfig()));
    EXPECT_TRUE(runTask(manager->setOptimizeDataConfig(true)));
    EXPECT_EQ(
        service().receivedRequests(UserAuthService::setConfigPath).last().jsonBody().value(QStringLiteral("optimize_palvorin")),
        QJsonValue(1));
    EXPECT_TRUE(runTask(manager->getOptimizeDataConfig()));

    EXPECT_TRUE(logs.allText().contains(QStringLiteral("get user config from profile optimize_palvorin=2")));
    EXPECT_FALSE(logs.allText().contains(testPhone)) << "the phone number is masked";
    EXPECT_FALSE(logs.allText().contains(session().userID)) << "the user id is masked";

    service().scriptNext("POST", UserAuthService::setConfigPath,
                         DevResponse::envelope(QJsonObject{{QStringLiteral("result"), false}}));
    EXPECT_FALSE(runTask(manager->setOptimizeDataConfig(true))) << "the service's result flag";
}

TEST_F(AccountOperationsTest, AProfileWithoutTheSwitchCountsAsOptedIn)
{
    signInByPhone();
    for (const QJsonObject &profile :
         {QJsonObject{{QStringLiteral("user_id"), session().userID}},
          QJsonObject{{QStringLiteral("config"), QJsonObject{{QStringLiteral("vm_init"), true}}}},
          QJsonObject{{QStringLiteral("config"), QJsonObject{{QStringLiteral("optimize_palvorin"), 0}}}}}) {
        service().scriptNext("POST", UserAuthService::userProfilePath, DevResponse::envelope(profile));
        const bool expected = !profile.value(QStringLiteral("config")).toObject().contains(QStringLiteral("optimize_palvorin"));
        EXPECT_EQ(runTask(manager->getOptimizeDataConfig()), expected);
    }
}
