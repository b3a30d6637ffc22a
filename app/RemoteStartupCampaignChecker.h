#pragma once

#include "app/StartupCampaignChecking.h"

#include <memory>

class AppClientConfigService;

// Asks the service's client configuration whether a marketing campaign forces the home page.
// Logs the answer, or the failure, on the configuration service's logger.
class RemoteStartupCampaignChecker final : public StartupCampaignChecking
{
public:
    explicit RemoteStartupCampaignChecker(std::shared_ptr<AppClientConfigService> service);

    QCoro::Task<bool> shouldInterruptSilentLaunch() override;

private:
    std::shared_ptr<AppClientConfigService> m_service;
};
