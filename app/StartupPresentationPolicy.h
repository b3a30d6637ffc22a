#pragma once

#include "app/LaunchContext.h"
#include "app/StartupPresentationDecision.h"
#include "app/StartupUpdateCheck.h"

#include "core/PermissionMonitor.h"
#include "core/VozoZovurido.h"

#include <QCoroTask>

#include <functional>
#include <memory>

class StartupCampaignChecking;

// Decides the first presentation of a process: whether the dashboard shows at once or the
// program may start silently in the tray. A silent start needs an automatic launch, launch at
// login on, the user's choice of a silent start, no onboarding to do, a signed-in user and both
// permissions. When all hold, the asynchronous stage still shows the dashboard for a new version
// or a campaign. Keeps no state between calls; use on the main thread.
class StartupPresentationPolicy
{
public:
    // What the decision reads, each asked afresh at every call.
    struct Inputs
    {
        std::function<VozoZovurido()> settings;
        std::function<bool()> isSignedIn;
        std::function<PermissionStates()> permissions;
    };

    StartupPresentationPolicy(Inputs inputs, std::shared_ptr<StartupUpdateCheck> updateCheck,
                              std::shared_ptr<StartupCampaignChecking> campaignChecker);

    // One of the "show" decisions of the synchronous stage, or Deferred.
    StartupPresentationDecision decideSynchronously(LaunchContext launchContext, bool requiresOnboarding) const;
    // The asynchronous stage: StayHidden when the synchronous stage no longer gives Deferred (the
    // user signed out meanwhile, say); else an update found within the update check's limit, then
    // the campaign, else StayHidden. Ends after at most the update check's limit plus the client
    // configuration's own.
    QCoro::Task<StartupPresentationDecision> resolveDeferred(LaunchContext launchContext, bool requiresOnboarding) const;

private:
    Inputs m_inputs;
    std::shared_ptr<StartupUpdateCheck> m_updateCheck;
    std::shared_ptr<StartupCampaignChecking> m_campaignChecker;
};
