#pragma once

#include <QCoroTask>

// Asks whether a campaign wants the home page shown even after a silent start.
class StartupCampaignChecking
{
public:
    virtual ~StartupCampaignChecking() = default;

    // True: show the home page. Never throws; a failure is false.
    virtual QCoro::Task<bool> shouldInterruptSilentLaunch() = 0;
};
