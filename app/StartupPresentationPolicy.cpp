#include "app/StartupPresentationPolicy.h"

#include "app/StartupCampaignChecking.h"

namespace {

bool silentStartChosen(const VozoZovurido &settings, bool requiresOnboarding)
{
    return settings.launchAtLogin && settings.suppressHomeOnAutoLaunch == true && !requiresOnboarding;
}

} // namespace

StartupPresentationPolicy::StartupPresentationPolicy(Inputs inputs, std::shared_ptr<StartupUpdateCheck> updateCheck,
                                                     std::shared_ptr<StartupCampaignChecking> campaignChecker)
    : m_inputs(std::move(inputs))
    , m_updateCheck(std::move(updateCheck))
    , m_campaignChecker(std::move(campaignChecker))
{
}

StartupPresentationDecision StartupPresentationPolicy::decideSynchronously(LaunchContext launchContext,
                                                                           bool requiresOnboarding) const
{
    if (launchContext != LaunchContext::AutoLaunch || !silentStartChosen(m_inputs.settings(), requiresOnboarding))
        return StartupPresentationDecision::ShowNotSilentLaunch;
    if (!m_inputs.isSignedIn())
        return StartupPresentationDecision::ShowSignedOut;
    const PermissionStates permissions = m_inputs.permissions();
    if (!permissions.accessibilityGranted)
        return StartupPresentationDecision::ShowMissingAccessibility;
    if (!permissions.microphoneGranted)
        return StartupPresentationDecision::ShowMissingMicrophone;
    return StartupPresentationDecision::Deferred;
}

QCoro::Task<StartupPresentationDecision> StartupPresentationPolicy::resolveDeferred(LaunchContext launchContext,
                                                                                    bool requiresOnboarding) const
{
    if (decideSynchronously(launchContext, requiresOnboarding) != StartupPresentationDecision::Deferred)
        co_return StartupPresentationDecision::StayHidden;
    // The policy may go while the checks run; these copies keep what they need.
    const std::shared_ptr<StartupUpdateCheck> updateCheck = m_updateCheck;
    const std::shared_ptr<StartupCampaignChecking> campaignChecker = m_campaignChecker;
    const StartupUpdateCheck::Requirement requirement = co_await updateCheck->startupUpdateRequirement(
        StartupUpdateCheck::startupTimeout);
    if (requirement == StartupUpdateCheck::Requirement::Recommended)
        co_return StartupPresentationDecision::ShowUpdateRecommended;
    if (requirement == StartupUpdateCheck::Requirement::Forced)
        co_return StartupPresentationDecision::ShowUpdateRequired;
    const bool campaign = co_await campaignChecker->shouldInterruptSilentLaunch();
    co_return campaign ? StartupPresentationDecision::ShowCampaign : StartupPresentationDecision::StayHidden;
}
