#include "app/RemoteStartupCampaignChecker.h"

#include "app/AppClientConfigService.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitLimit.h"

namespace {

using devservice::DevResponse;

class RemoteStartupCampaignCheckerTest : public RequestLayerTest
{
protected:
    // The program's one-second limit holds only where the answer must come too late; where it
    // must come in time, a generous one, as the service runs on this thread of a possibly busy machine.
    bool check(std::chrono::milliseconds requestTimeout = testsupport::waitLimit)
    {
        RemoteStartupCampaignChecker checker(std::make_shared<AppClientConfigService>(requestTimeout));
        return testsupport::runTask(checker.shouldInterruptSilentLaunch());
    }
};

TEST_F(RemoteStartupCampaignCheckerTest, OnlyAnExplicitForceShowsTheHomePage)
{
    const auto campaign = [](const QJsonValue &force) {
        return QJsonObject{{QStringLiteral("marketing_campaign"), QJsonObject{{QStringLiteral("force_show_home"), force}}}};
    };
    struct Case
    {
        const char *name;
        std::optional<DevResponse> answer; // the route's own answer when absent
        bool expected;
        QString logged;
    };
    const Case cases[] = {
        {"the service's default", std::nullopt, false, QStringLiteral("client-config marketing_campaign force_show_home=false")},
        {"forced", DevResponse::envelope(campaign(true)), true,
         QStringLiteral("client-config marketing_campaign force_show_home=true")},
        {"campaign without the flag", DevResponse::envelope(QJsonObject{{QStringLiteral("marketing_campaign"), QJsonObject()}}),
         false, QStringLiteral("force_show_home=false")},
        {"no campaign", DevResponse::envelope(QJsonObject()), false, QStringLiteral("force_show_home=false")},
        {"error envelope", DevResponse::businessError(500100, QStringLiteral("busy")), false,
         QStringLiteral("client-config fetch failed: ")},
        {"flag of the wrong type", DevResponse::envelope(campaign(QStringLiteral("yes"))), false,
         QStringLiteral("client-config fetch failed: ")},
        {"server error", DevResponse::json(QJsonObject(), 503), false, QStringLiteral("client-config fetch failed: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer)
            service().scriptNext("GET", AppClientConfigService::path, *c.answer);
        LogCapture log;
        EXPECT_EQ(check(), c.expected);
        EXPECT_TRUE(log.allText().contains(c.logged)) << log.allText().toStdString();
    }
    // Asked once each time, never retried, and as a GET.
    const QList<devservice::DevRequest> requests = service().receivedRequests(AppClientConfigService::path);
    EXPECT_EQ(requests.size(), qsizetype(std::size(cases)));
    for (const devservice::DevRequest &request : requests)
        EXPECT_EQ(request.method, QByteArray("GET"));
}

TEST_F(RemoteStartupCampaignCheckerTest, AnAnswerLaterThanTheTimeLimitCountsAsAFailure)
{
    service().scriptNext("GET", AppClientConfigService::path,
                         DevResponse::envelope(QJsonObject{
                             {QStringLiteral("marketing_campaign"), QJsonObject{{QStringLiteral("force_show_home"), true}}}}));
    // Far beyond the request's one-second limit, so the answer never arrives in time.
    service().setDelay("GET", AppClientConfigService::path, std::chrono::seconds(30));
    LogCapture log;
    EXPECT_FALSE(check(AppClientConfigService::defaultRequestTimeout));
    EXPECT_TRUE(log.allText().contains(QStringLiteral("client-config fetch failed: "))) << log.allText().toStdString();
}

} // namespace
