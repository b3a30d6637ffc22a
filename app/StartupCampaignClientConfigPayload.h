#pragma once

#include <QJsonValue>

#include <optional>

// The part of the service's client configuration that the start-up reads:
// {"marketing_campaign": {"force_show_home": bool}}, both members optional.
struct StartupCampaignClientConfigPayload
{
    struct MarketingCampaign
    {
        std::optional<bool> forceShowHome;
    };

    std::optional<MarketingCampaign> marketingCampaign;

    // Whether the configuration forces the home page: only an explicit true does.
    bool forcesHome() const { return marketingCampaign && marketingCampaign->forceShowHome == true; }

    // Throws OrvJSONCodingError for a member of the wrong type.
    static StartupCampaignClientConfigPayload fromJson(const QJsonValue &json);
};
