#include "services/AppHttpServiceError.h"
#include "tests/account/UserAuthServiceFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StdoutCapture.h"

#include "orv/OrvNetworkError.h"

#include <QJsonArray>
#include <QJsonDocument>

using devservice::DevResponse;
using devservice::DevUser;

namespace {

const QString profilePath = UserAuthService::userProfilePath;

QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST_F(UserAuthServiceTest, TheProfileReadSendsItsAuthorizationVerbatimOrLeavesTheCommonOne)
{
    signInSession();
    DevUser &user = service().state().users().user(session->userID);
    user.phoneNumber = QStringLiteral("13900001111");
    user.userName = QStringLiteral("小王");
    user.optimizePalvorin = 2;
    const QString authorization = QStringLiteral("Bearer ") + session->accessToken;

    const UserProfile profile = testsupport::runTask(auth->fetchUserProfile(authorization, deviceID));
    EXPECT_EQ(lastHeader(profilePath, "Authorization"), authorization.toUtf8());
    EXPECT_EQ(lastBody(profilePath),
              (QJsonObject{{QStringLiteral("device_id"), deviceID}, {QStringLiteral("source_id"), sourceID}}));
    EXPECT_EQ(profile.userId, session->userID);
    EXPECT_EQ(profile.userName, QStringLiteral("小王"));
    EXPECT_EQ(profile.resolvedPhoneNumber(), QStringLiteral("13900001111"));
    EXPECT_EQ(profile.isGuest, false);
    ASSERT_TRUE(profile.config);
    EXPECT_EQ(profile.config->optimizePalvorin, 2);

    testsupport::runTask(auth->fetchUserProfile(std::nullopt, deviceID));
    EXPECT_EQ(lastHeader(profilePath, "Authorization"), authorization.toUtf8()) << "the common header";

    // A value of its own wins over the common header, as given: no prefix is added (and the
    // service refuses a token without one).
    std::optional<StdoutCapture> quiet(std::in_place);
    expectError<OrvNetworkError>(auth->fetchUserProfile(session->accessToken, deviceID));
    quiet.reset();
    EXPECT_EQ(service().receivedRequests(profilePath).at(2).header("Authorization"), session->accessToken.toUtf8());
}

// The service has sent the person fields in three places and not always with their documented
// types; the profile keeps what it can use.
TEST_F(UserAuthServiceTest, TheProfileDecodesItsNestedFormsAndToleratesMistypedMembers)
{
    struct Case
    {
        const char *name;
        const char *data;
        UserProfile expected;
    };
    UserProfileConfig optedIn;
    optedIn.optimizePalvorin = 1;
    const QList<Case> cases = {
        {"nested userProfile, snake case, top-level guest flag and config",
         R"({"userProfile": {"phone_number": "13800000000", "user_name": "n"}, "is_guest": true,
             "config": {"optimize_palvorin": 1}})",
         {.phoneNumber = QStringLiteral("13800000000"), .userName = QStringLiteral("n"), .isGuest = true, .config = optedIn}},
        {"profile wins over userProfile",
         R"({"profile": {"tel": "1"}, "userProfile": {"tel": "2"}})",
         {.tel = QStringLiteral("1")}},
        {"an empty profile hides top-level person fields", R"({"profile": {}, "phone": "13800000000"})", {}},
        {"the top level when nothing is nested",
         R"({"phone": "13800000000", "mobile": "m", "userPhone": "u", "userId": "id-1", "isGuest": false})",
         {.phone = QStringLiteral("13800000000"),
          .mobile = QStringLiteral("m"),
          .userPhone = QStringLiteral("u"),
          .userId = QStringLiteral("id-1"),
          .isGuest = false}},
        {"the nested guest flag wins", R"({"profile": {"is_guest": false}, "isGuest": true})", {.isGuest = false}},
        {"mistyped person fields are absent",
         R"({"userId": 42, "userName": ["a"], "phone": "1", "isGuest": "yes"})",
         {.phone = QStringLiteral("1")}},
        {"a config with a mistyped member is absent", R"({"config": {"vmInit": "yes", "optimizePalvorin": 1}})", {}},
        {"a config inside the nested object is ignored", R"({"profile": {"config": {"optimizePalvorin": 1}}})", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service().scriptNext("POST", profilePath, DevResponse::envelope(parse(c.data)));
        EXPECT_EQ(testsupport::runTask(auth->fetchUserProfile(std::nullopt, deviceID)), c.expected);
    }

    for (const char *data : {R"({"profile": null})", R"({"userProfile": "13800000000"})", R"({"profile": []})"}) {
        SCOPED_TRACE(data);
        service().scriptNext("POST", profilePath, DevResponse::envelope(parse(data)));
        EXPECT_EQ(expectError<OrvNetworkError>(auth->fetchUserProfile(std::nullopt, deviceID)).kind(),
                  OrvNetworkError::Kind::DecodingFailed);
    }
    service().scriptNext("POST", profilePath, DevResponse::envelope(QJsonValue(QStringLiteral("13800000000"))));
    EXPECT_EQ(expectError<OrvNetworkError>(auth->fetchUserProfile(std::nullopt, deviceID)).kind(),
              OrvNetworkError::Kind::DecodingFailed)
        << "a payload that is no object";
}

TEST_F(UserAuthServiceTest, TheResolvedPhoneNumberIsTheFirstOneNotBlankAsReceived)
{
    struct Case
    {
        const char *name;
        UserProfile profile;
        std::optional<QString> expected;
    };
    const QList<Case> cases = {
        {"none", {}, std::nullopt},
        {"a blank userPhone is passed over",
         {.phone = QStringLiteral("139"), .userPhone = QStringLiteral("  \n")},
         QStringLiteral("139")},
        {"blanks around are kept",
         {.phone = QStringLiteral("139"), .userPhone = QStringLiteral(" 138 ")},
         QStringLiteral(" 138 ")},
        {"phoneNumber before phone", {.phone = QStringLiteral("1"), .phoneNumber = QStringLiteral("2")}, QStringLiteral("2")},
        {"phone before mobile and tel",
         {.phone = QStringLiteral("1"), .mobile = QStringLiteral("2"), .tel = QStringLiteral("3")},
         QStringLiteral("1")},
        {"mobile before tel", {.mobile = QStringLiteral("2"), .tel = QStringLiteral("3")}, QStringLiteral("2")},
        {"tel last", {.phone = QString(), .tel = QStringLiteral("3")}, QStringLiteral("3")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.profile.resolvedPhoneNumber(), c.expected);
    }
}

TEST_F(UserAuthServiceTest, TheUserNameAndTheOptInReachTheAccount)
{
    signInSession();
    EXPECT_TRUE(testsupport::runTask(auth->setUserName(QStringLiteral(" 新名字 "), deviceID)));
    EXPECT_EQ(lastBody(UserAuthService::setProfilePath),
              (QJsonObject{{QStringLiteral("device_id"), deviceID},
                           {QStringLiteral("source_id"), sourceID},
                           {QStringLiteral("user_name"), QStringLiteral(" 新名字 ")}}));
    EXPECT_EQ(service().state().users().user(session->userID).userName, QStringLiteral(" 新名字 "));

    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        const UserConfigResponse answer = testsupport::runTask(auth->setUserConfig(enabled));
        const int value = enabled ? 1 : 2;
        EXPECT_EQ(lastBody(UserAuthService::setConfigPath), (QJsonObject{{QStringLiteral("optimize_palvorin"), value}}));
        EXPECT_TRUE(answer.result);
        EXPECT_EQ(answer.config.optimizePalvorin, value);
        EXPECT_EQ(answer.config.vmInit, true);
        EXPECT_EQ(service().state().users().user(session->userID).optimizePalvorin, value);
    }

    service().scriptNext("POST", UserAuthService::setConfigPath,
                         DevResponse::envelope(parse(R"({"result": true, "saveVmData": "1"})")));
    EXPECT_EQ(expectError<OrvNetworkError>(auth->setUserConfig(true)).kind(), OrvNetworkError::Kind::DecodingFailed);
}

TEST_F(UserAuthServiceTest, ContentResourcesAreReadWithTheirKeysAsWritten)
{
    signInSession();
    const QString authorization = QStringLiteral("Bearer ") + session->accessToken;
    const QString path = UserAuthService::contentResourcePath;
    const UserContentResourceResponse notice = testsupport::runTask(
        auth->fetchContentResources({QStringLiteral("user_write_off_notice")}, authorization));
    EXPECT_EQ(lastBody(path),
              (QJsonObject{{QStringLiteral("resource_keys"), QJsonArray{QStringLiteral("user_write_off_notice")}}}));
    EXPECT_EQ(lastHeader(path, "Authorization"), authorization.toUtf8());
    EXPECT_EQ(notice.resources,
              (QList<UserContentResourceItem>{
                  {QStringLiteral("user_write_off_notice"), QString::fromUtf8(devservice::UserDirectory::writeOffNotice)}}));

    service().scriptNext("POST", path, DevResponse::envelope(parse(R"({"resources": [{"resourceKey": "k", "content": "c"}]})")));
    EXPECT_EQ(testsupport::runTask(auth->fetchContentResources({}, authorization)).resources,
              (QList<UserContentResourceItem>{{std::nullopt, QStringLiteral("c")}}));
    service().scriptNext("POST", path, DevResponse::envelope(QJsonObject()));
    EXPECT_TRUE(testsupport::runTask(auth->fetchContentResources({}, authorization)).resources.isEmpty());
}

TEST_F(UserAuthServiceTest, TheWriteOffChecksTheTailAndLogsOnlyMaskedValues)
{
    signInSession(QStringLiteral("user-000042"));
    const QString userID = session->userID;
    service().state().users().user(userID).phoneNumber = QStringLiteral("13812345678");
    const QString path = UserAuthService::writeOffPath;
    LogCapture logs;

    EXPECT_FALSE(
        testsupport::runTask(auth->writeOffAccount(userID, QStringLiteral("1234"), 1, std::nullopt, session->accessToken)));
    EXPECT_EQ(lastBody(path),
              (QJsonObject{{QStringLiteral("user_id"), userID},
                           {QStringLiteral("tail_number"), QStringLiteral("1234")},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("source_id"), sourceID}}))
        << "no device_id without a device";

    EXPECT_TRUE(testsupport::runTask(auth->writeOffAccount(userID, QStringLiteral("345678"), 1, deviceID, session->accessToken)));
    EXPECT_EQ(lastBody(path).value(QStringLiteral("device_id")), QJsonValue(deviceID));
    EXPECT_EQ(service().state().accessTokenStatus(session->accessToken), devservice::DevServiceState::TokenStatus::Expired);

    QStringList lines = logs.messages(QStringLiteral("com.kesto.agent.auth.api"));
    for (QString &line : lines)
        line = line.section(QStringLiteral("] "), 1); // without the source location
    EXPECT_EQ(lines,
              (QStringList{
                  QStringLiteral("write-off request user_id=use…42 tail=12** version=1 source_id=test-source device_id=nil"),
                  QStringLiteral("write-off response result=false"),
                  QStringLiteral("write-off request user_id=use…42 tail=3…8 version=1 source_id=test-source device_id=device-1"),
                  QStringLiteral("write-off response result=true"),
              }));
    EXPECT_FALSE(logs.allText().contains(session->accessToken));
}

TEST(UserAuthServiceMaskTest, UserIDsAndTailNumbersAreMaskedForTheLog)
{
    struct Case
    {
        QString value;
        QString userID;
        QString tail;
    };
    const QList<Case> cases = {
        {QString(), QStringLiteral("***"), QString()},
        {QStringLiteral("12"), QStringLiteral("***"), QStringLiteral("**")},
        {QStringLiteral("123"), QStringLiteral("***"), QStringLiteral("1…3")},
        {QStringLiteral(" 1234 "), QStringLiteral("***"), QStringLiteral("12**")},
        {QStringLiteral("123456"), QStringLiteral("***"), QStringLiteral("1…6")},
        {QStringLiteral("1234567"), QStringLiteral("123…67"), QStringLiteral("1…7")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(UserAuthService::maskedUserID(c.value), c.userID);
        EXPECT_EQ(UserAuthService::maskedTailNumber(c.value), c.tail);
    }
}
