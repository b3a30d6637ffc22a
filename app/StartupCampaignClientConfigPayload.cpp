#include "app/StartupCampaignClientConfigPayload.h"

#include "services/JsonMembers.h"

StartupCampaignClientConfigPayload StartupCampaignClientConfigPayload::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("The client configuration"));
    StartupCampaignClientConfigPayload payload;
    if (const std::optional<QJsonObject> campaign = JsonMembers::optionalObject(object, QStringLiteral("marketing_campaign")))
        payload.marketingCampaign = MarketingCampaign{JsonMembers::optionalBool(*campaign, QStringLiteral("force_show_home"))};
    return payload;
}
