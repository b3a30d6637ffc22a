#include "referral/FissionService.h"
#include "services/AppHttpServiceError.h"
#include "tests/services/RequestLayerFixture.h"

#include "orv/OrvNetworkError.h"

#include <QJsonDocument>

using devservice::DevResponse;

class FissionServiceTest : public RequestLayerTest
{
protected:
    FissionService fission;
};

TEST_F(FissionServiceTest, TheStatusIsReadWithTheAuthorizationGivenAndOtherMembersIgnored)
{
    session->signIn(service().state(), QStringLiteral("user-1"));
    devservice::DevUser &user = service().state().users().user(QStringLiteral("user-1"));
    user.entitlementActive = false;
    user.entitlementExpiresAt = QStringLiteral("2027-01-02T03:04:05Z");
    user.activationCompleted = false;
    const QString authorization = QStringLiteral("Bearer ") + session->accessToken;

    const FissionStatus status = testsupport::runTask(fission.fetchStatus(authorization));
    EXPECT_EQ(status,
              (FissionStatus{FissionStatus::Entitlement{false, QStringLiteral("2027-01-02T03:04:05Z")},
                             FissionStatus::Activation{false}}));
    const QList<devservice::DevRequest> requests = service().receivedRequests(FissionService::statusPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("Authorization"), authorization.toUtf8());

    service().scriptNext("GET", FissionService::statusPath,
                         DevResponse::envelope(QJsonDocument::fromJson(R"({
        "entitlement": {"active": true, "seconds_remaining": 60},
        "invite": {"code": "X"}, "wallet": 3})")
                                                   .object()));
    EXPECT_EQ(testsupport::runTask(fission.fetchStatus(authorization)),
              (FissionStatus{FissionStatus::Entitlement{true, std::nullopt}, std::nullopt}));
    service().scriptNext("GET", FissionService::statusPath, DevResponse::envelope(QJsonObject()));
    EXPECT_EQ(testsupport::runTask(fission.fetchStatus(authorization)), FissionStatus{});
}

TEST_F(FissionServiceTest, MistypedGroupsFailToDecodeAndServiceErrorsPassUnchanged)
{
    session->signIn(service().state(), QStringLiteral("user-1"));
    const QString authorization = QStringLiteral("Bearer ") + session->accessToken;
    for (const char *data : {R"({"entitlement": {"active": "yes"}})", R"({"entitlement": {}})", R"({"activation": true})",
                             R"({"entitlement": {"active": true, "expires_at": 5}})"}) {
        SCOPED_TRACE(data);
        service().scriptNext("GET", FissionService::statusPath, DevResponse::envelope(QJsonDocument::fromJson(data).object()));
        EXPECT_EQ(expectError<OrvNetworkError>(fission.fetchStatus(authorization)).kind(), OrvNetworkError::Kind::DecodingFailed);
    }
    service().scriptNext("GET", FissionService::statusPath, DevResponse::businessError(500100, QStringLiteral("busy")));
    const auto error = expectError<AppHttpServiceError>(fission.fetchStatus(authorization));
    EXPECT_EQ(error.serviceCode(), 500100);
}
