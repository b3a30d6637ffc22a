#include "app/StartupPresentationPolicy.h"

#include "app/StartupCampaignChecking.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include "async/Error.h"
#include "async/Sleep.h"

#include <gtest/gtest.h>

namespace {

using Decision = StartupPresentationDecision;
using Requirement = StartupUpdateCheck::Requirement;
using namespace std::chrono_literals;

// Longer than any test runs: a contender that waits this long only ends by being cancelled.
constexpr std::chrono::milliseconds forever = std::chrono::hours(1);

class FixedCampaign final : public StartupCampaignChecking
{
public:
    explicit FixedCampaign(bool answer)
        : m_answer(answer)
    {
    }

    QCoro::Task<bool> shouldInterruptSilentLaunch() override
    {
        ++asked;
        co_return m_answer;
    }

    int asked = 0;

private:
    bool m_answer;
};

// How the release check answers.
enum class Release {
    NoneAtOnce,
    RecommendedAtOnce,
    ForcedAtOnce,
    FailsAtOnce,
    ForcedAfterTheLimit, // answers only after the time limit has run out
};

QCoro::Task<Requirement> releaseCheck(Release release, async::CancellationToken token)
{
    switch (release) {
    case Release::NoneAtOnce:
        co_return Requirement::None;
    case Release::RecommendedAtOnce:
        co_return Requirement::Recommended;
    case Release::ForcedAtOnce:
        co_return Requirement::Forced;
    case Release::FailsAtOnce:
        throw async::Error(QStringLiteral("test"), 1, QStringLiteral("release check failed"));
    case Release::ForcedAfterTheLimit:
        co_await async::sleepFor(forever, token);
        co_return Requirement::Forced;
    }
    co_return Requirement::None;
}

// The limit runs out at once when `expires`, else never; the limit asked for is kept.
QCoro::Task<void> timer(bool expires, std::shared_ptr<std::chrono::milliseconds> asked, std::chrono::milliseconds limit,
                        async::CancellationToken token)
{
    *asked = limit;
    if (!expires)
        co_await async::sleepFor(forever, token);
}

class StartupPresentationPolicyTest : public ::testing::Test
{
protected:
    StartupPresentationPolicy makePolicy(Release release = Release::NoneAtOnce, bool limitExpires = false)
    {
        auto check = std::make_shared<StartupUpdateCheck>(
            [release](async::CancellationToken token) { return releaseCheck(release, std::move(token)); },
            [this, limitExpires](std::chrono::milliseconds limit, async::CancellationToken token) {
                return timer(limitExpires, askedLimit, limit, std::move(token));
            });
        StartupPresentationPolicy::Inputs inputs{[this] { return settings; }, [this] { return signedIn; },
                                                 [this] { return permissions; }};
        return StartupPresentationPolicy(std::move(inputs), std::move(check), campaign);
    }

    // Everything a silent start needs.
    VozoZovurido settings = [] {
        VozoZovurido silent;
        silent.launchAtLogin = true;
        silent.suppressHomeOnAutoLaunch = true;
        return silent;
    }();
    bool signedIn = true;
    PermissionStates permissions{true, true, false};
    std::shared_ptr<FixedCampaign> campaign = std::make_shared<FixedCampaign>(false);
    std::shared_ptr<std::chrono::milliseconds> askedLimit = std::make_shared<std::chrono::milliseconds>(0);
};

TEST_F(StartupPresentationPolicyTest, SynchronousStageShowsTheDashboardForTheFirstMissingCondition)
{
    struct Case
    {
        const char *name;
        LaunchContext context = LaunchContext::AutoLaunch;
        bool launchAtLogin = true;
        std::optional<bool> suppressHome = true;
        bool requiresOnboarding = false;
        bool signedIn = true;
        PermissionStates permissions{true, true, false};
        Decision expected = Decision::Deferred;
    };
    const Case cases[] = {
        {"silent start possible"},
        {"manual launch",
         LaunchContext::ManualLaunch,
         true,
         true,
         false,
         false,
         {false, false, true},
         Decision::ShowNotSilentLaunch},
        {"url callback launch", LaunchContext::UrlCallbackLaunch, true, true, false, true, {}, Decision::ShowNotSilentLaunch},
        {"reopen", LaunchContext::Reopen, true, true, false, true, {}, Decision::ShowNotSilentLaunch},
        {"launch at login off", LaunchContext::AutoLaunch, false, true, false, true, {}, Decision::ShowNotSilentLaunch},
        {"silent start not chosen", LaunchContext::AutoLaunch, true, false, false, true, {}, Decision::ShowNotSilentLaunch},
        {"silent start choice absent",
         LaunchContext::AutoLaunch,
         true,
         std::nullopt,
         false,
         true,
         {},
         Decision::ShowNotSilentLaunch},
        {"onboarding required",
         LaunchContext::AutoLaunch,
         true,
         true,
         true,
         true,
         {true, true, false},
         Decision::ShowNotSilentLaunch},
        {"signed out", LaunchContext::AutoLaunch, true, true, false, false, {false, false, false}, Decision::ShowSignedOut},
        {"accessibility missing",
         LaunchContext::AutoLaunch,
         true,
         true,
         false,
         true,
         {false, false, false},
         Decision::ShowMissingAccessibility},
        {"microphone missing",
         LaunchContext::AutoLaunch,
         true,
         true,
         false,
         true,
         {true, false, true},
         Decision::ShowMissingMicrophone},
        {"microphone denied flag is not read",
         LaunchContext::AutoLaunch,
         true,
         true,
         false,
         true,
         {true, true, true},
         Decision::Deferred},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.launchAtLogin = c.launchAtLogin;
        settings.suppressHomeOnAutoLaunch = c.suppressHome;
        signedIn = c.signedIn;
        permissions = c.permissions;
        EXPECT_EQ(makePolicy().decideSynchronously(c.context, c.requiresOnboarding), c.expected);
    }
}

TEST_F(StartupPresentationPolicyTest, DefaultSettingsAlwaysShowTheDashboard)
{
    settings = VozoZovurido();
    EXPECT_EQ(makePolicy().decideSynchronously(LaunchContext::AutoLaunch, false), Decision::ShowNotSilentLaunch);
}

TEST_F(StartupPresentationPolicyTest, AsynchronousStageShowsForAnUpdateThenForACampaign)
{
    struct Case
    {
        const char *name;
        Release release;
        bool limitExpires;
        bool campaignForcesHome;
        Decision expected;
        bool campaignAsked;
    };
    const Case cases[] = {
        {"recommended update", Release::RecommendedAtOnce, false, true, Decision::ShowUpdateRecommended, false},
        {"forced update", Release::ForcedAtOnce, false, true, Decision::ShowUpdateRequired, false},
        {"no update, campaign", Release::NoneAtOnce, false, true, Decision::ShowCampaign, true},
        {"no update, no campaign", Release::NoneAtOnce, false, false, Decision::StayHidden, true},
        {"failing check, campaign", Release::FailsAtOnce, false, true, Decision::ShowCampaign, true},
        {"update found after the limit is ignored", Release::ForcedAfterTheLimit, true, false, Decision::StayHidden, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        campaign = std::make_shared<FixedCampaign>(c.campaignForcesHome);
        const StartupPresentationPolicy policy = makePolicy(c.release, c.limitExpires);
        LogCapture log;
        EXPECT_EQ(testsupport::runTask(policy.resolveDeferred(LaunchContext::AutoLaunch, false)), c.expected);
        // The contender that lost was cancelled; its wait ends at the next turn of the event loop.
        testsupport::flushPostedEvents();
        EXPECT_EQ(campaign->asked > 0, c.campaignAsked);
        EXPECT_EQ(*askedLimit, 1500ms);
        const bool failureLogged = log.allText().contains(QStringLiteral("startup update check skipped: release check failed"));
        EXPECT_EQ(failureLogged, c.release == Release::FailsAtOnce);
    }
}

TEST_F(StartupPresentationPolicyTest, AsynchronousStageStaysHiddenWhenTheSynchronousOneNoLongerDefers)
{
    campaign = std::make_shared<FixedCampaign>(true);
    const StartupPresentationPolicy policy = makePolicy(Release::ForcedAtOnce);
    ASSERT_EQ(policy.decideSynchronously(LaunchContext::AutoLaunch, false), Decision::Deferred);
    // The user signed out between the two stages.
    signedIn = false;
    EXPECT_EQ(testsupport::runTask(policy.resolveDeferred(LaunchContext::AutoLaunch, false)), Decision::StayHidden);
    EXPECT_EQ(testsupport::runTask(policy.resolveDeferred(LaunchContext::ManualLaunch, false)), Decision::StayHidden);
    EXPECT_EQ(campaign->asked, 0);
}

} // namespace
