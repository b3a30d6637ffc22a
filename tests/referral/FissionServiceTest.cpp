#include "referral/FissionService.h"
#include "services/AppHttpServiceError.h"
#include "tests/services/RequestLayerFixture.h"

#include "orv/OrvNetworkError.h"

#include <QJsonDocument>

using devservice::DevResponse;

class FissionServiceTest : public RequestLayerTest
{
protected:
    void SetUp() override
    {
        RequestLayerTest::SetUp();
        session->signIn(service().state(), QStringLiteral("user-1"));
        authorization = QStringLiteral("Bearer ") + session->accessToken;
    }

    FissionService fission;
    QString authorization;
};

TEST_F(FissionServiceTest, TheStatusIsReadWithTheAuthorizationGiven)
{
    devservice::DevUser &user = service().state().users().user(QStringLiteral("user-1"));
    user.entitlementActive = false;
    user.entitlementExpiresAt = QStringLiteral("2027-01-02T03:04:05Z");
    user.activationCompleted = false;
    // Another user's token, as the sign-in refresh may pass one: the header carries it instead.
    const QString other = QStringLiteral("Bearer ") + service().state().signIn(QStringLiteral("user-2")).accessToken;

    const FissionStatus status = testsupport::runTask(fission.fetchStatus(authorization));
    EXPECT_EQ(status.entitlement, (FissionStatus::Entitlement{false, QStringLiteral("2027-01-02T03:04:05Z")}));
    EXPECT_EQ(status.activation, FissionStatus::Activation{false});
    EXPECT_TRUE(testsupport::runTask(fission.fetchStatus(other)).entitlement->active);
    const QList<devservice::DevRequest> requests = service().receivedRequests(FissionService::statusPath);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("Authorization"), authorization.toUtf8());
    EXPECT_EQ(requests[1].header("Authorization"), other.toUtf8());
}

TEST_F(FissionServiceTest, FailuresPassUnchanged)
{
    service().scriptNext("GET", FissionService::statusPath,
                         DevResponse::envelope(QJsonDocument::fromJson(R"({"entitlement": {}})").object()));
    EXPECT_EQ(expectError<OrvNetworkError>(fission.fetchStatus(authorization)).kind(), OrvNetworkError::Kind::DecodingFailed);
    service().scriptNext("GET", FissionService::bannersPath, DevResponse::businessError(500100, QStringLiteral("busy")));
    EXPECT_EQ(expectError<AppHttpServiceError>(fission.fetchBanners(authorization)).serviceCode(), 500100);
    service().scriptNext("GET", FissionService::walletsPath, DevResponse::envelope(QJsonValue::Null));
    EXPECT_EQ(expectError<AppHttpServiceError>(fission.fetchWallets()).kind(), AppHttpServiceError::Kind::InvalidResponse);
}

TEST_F(FissionServiceTest, BannersWalletsAndLedgerComeFromTheirBackEnds)
{
    const QList<FissionBanner> banners = testsupport::runTask(fission.fetchBanners(authorization));
    ASSERT_EQ(banners.size(), 1);
    EXPECT_EQ(banners[0].id, QStringLiteral("invite-friends"));
    const QList<FissionWallet> wallets = testsupport::runTask(fission.fetchWallets());
    ASSERT_EQ(wallets.size(), 1);
    EXPECT_EQ(wallets[0].id, QStringLiteral("earned"));

    FissionLedgerQuery query{QStringLiteral("earned"), QStringLiteral("point"), 20, std::nullopt, std::nullopt, std::nullopt};
    const FissionLedgerResponse first = testsupport::runTask(fission.fetchLedger(query));
    EXPECT_EQ(first.entries.size(), 20);
    ASSERT_TRUE(first.nextPageToken);
    query.cursor = first.nextPageToken;
    const FissionLedgerResponse second = testsupport::runTask(fission.fetchLedger(query));
    EXPECT_EQ(second.entries.size(), 5);
    EXPECT_EQ(second.nextPageToken, std::nullopt);

    // The wallet and ledger requests go to the asset back end with the session's common header.
    for (const QString &path : {FissionService::walletsPath, FissionService::ledgersPath}) {
        SCOPED_TRACE(path.toStdString());
        const QList<devservice::DevRequest> requests = service().receivedRequests(path);
        ASSERT_FALSE(requests.isEmpty());
        EXPECT_EQ(requests[0].header("Authorization"), authorization.toUtf8());
    }
    const QList<devservice::DevRequest> ledgers = service().receivedRequests(FissionService::ledgersPath);
    EXPECT_EQ(ledgers[1].query.queryItemValue(QStringLiteral("cursor")), *first.nextPageToken);
    EXPECT_EQ(ledgers[1].query.queryItemValue(QStringLiteral("page_size")), QStringLiteral("20"));
}

TEST_F(FissionServiceTest, LedgerParametersLeaveOutEmptyTextsAndPageSizesBelowOne)
{
    const struct
    {
        FissionLedgerQuery query;
        QJsonObject parameters;
    } cases[] = {
        {{QString(), QStringLiteral("point"), 0, std::nullopt, std::nullopt, std::nullopt},
         {{QStringLiteral("asset_type"), QStringLiteral("point")}}},
        {{std::nullopt, std::nullopt, -5, QString(), std::nullopt, std::nullopt}, {}},
        {{std::nullopt, std::nullopt, 1, QStringLiteral(" c "), 0, -7},
         {{QStringLiteral("page_size"), 1},
          {QStringLiteral("cursor"), QStringLiteral(" c ")},
          {QStringLiteral("start_time"), 0},
          {QStringLiteral("end_time"), -7}}},
    };
    for (const auto &example : cases)
        EXPECT_EQ(FissionService::ledgerParameters(example.query), example.parameters);

    const FissionLedgerQuery startOnly{std::nullopt, std::nullopt, 0, std::nullopt, 0, std::nullopt};
    testsupport::runTask(fission.fetchLedger(startOnly));
    const QList<devservice::DevRequest> requests = service().receivedRequests(FissionService::ledgersPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].query.toString(), QStringLiteral("start_time=0"));
}
