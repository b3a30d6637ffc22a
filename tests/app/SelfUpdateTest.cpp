#include "tests/app/AppShellFixture.h"

#include <QAbstractButton>
#include <QTest>

#include "app/StartupUpdateCheck.h"
#include "onboarding/OnboardingManager.h"
#include "ui/shell/DashboardWindow.h"
#include "ui/update/VersionUpdatePromptView.h"
#include "update/AppVersionService.h"
#include "update/VersionUpdateController.h"

using devservice::ReleaseFeed;
using Requirement = StartupUpdateCheck::Requirement;

// The composition root's update controller against the dev service's release feed, the program
// running as version 1.2.0.
class SelfUpdateTest : public AppShellTest
{
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        world.setVariable("PELLIN_APP_VERSION", "1.2.0");
        world.setVariable("PELLIN_APP_BUILD", "1");
    }

    void publish(const QString &version, bool forced)
    {
        ReleaseFeed::Release release;
        release.version = version;
        release.build = QStringLiteral("1");
        release.forceUpdate = forced;
        release.tarball = "tarball";
        service().state().releases().publish(QStringLiteral("stable"), release);
    }

    Requirement startupRequirement(std::chrono::milliseconds timeout)
    {
        const StartupUpdateCheck check(StartupUpdateCheck::releaseCheckOf(app().versionUpdateController.get()));
        return testsupport::runTask(check.startupUpdateRequirement(timeout));
    }
};

TEST_F(SelfUpdateTest, TheStartUpAsksTheReleaseFeed)
{
    buildEnvironment();
    struct Case
    {
        const char *version;
        bool forced;
        Requirement expected;
    };
    for (const Case &c : {Case{"1.3.0", true, Requirement::Forced}, Case{"1.3.0", false, Requirement::Recommended},
                          Case{"1.2.0", true, Requirement::None}}) {
        SCOPED_TRACE(c.version);
        publish(QString::fromLatin1(c.version), c.forced);
        // A limit no answer misses: this case is about the answer, not the race.
        EXPECT_EQ(startupRequirement(testsupport::waitLimit), c.expected);
    }
    EXPECT_EQ(app().versionUpdateController->presentedRelease(), std::nullopt);
}

// The feed does not answer within the start-up's 1.5 s: the start-up goes on without an update
// and the request is given up.
TEST_F(SelfUpdateTest, AFeedSlowerThanTheStartUpLimitCountsAsNoUpdate)
{
    buildEnvironment();
    publish(QStringLiteral("1.3.0"), true);
    service().holdAnswers("GET", AppVersionService::versionPath);
    EXPECT_EQ(startupRequirement(StartupUpdateCheck::startupTimeout), Requirement::None);
    EXPECT_EQ(service().heldAnswers("GET", AppVersionService::versionPath), 1);
    service().releaseAnswers("GET", AppVersionService::versionPath);
    EXPECT_EQ(app().versionUpdateController->presentedRelease(), std::nullopt);
}

// A signed-in activation checks the feed, and a forced release opens the dashboard's prompt.
TEST_F(SelfUpdateTest, AnActivationWhileSignedInOpensTheForcedPrompt)
{
    publish(QStringLiteral("2.0.0"), true);
    launch();
    ASSERT_TRUE(signIn());
    // Not over the onboarding window: the check waits until onboarding is done.
    delegate().applicationDidBecomeActive();
    ASSERT_TRUE(waitFor([&] { return delegate().onboardingWindow() != nullptr; }));
    EXPECT_EQ(app().versionUpdateController->presentedRelease(), std::nullopt);
    OnboardingManager::markOnboardingCompleted(app().authManager->currentSession()->userID, *app().defaults);
    delegate().closeOnboardingWindow();
    ASSERT_TRUE(waitFor([&] { return delegate().onboardingWindow() == nullptr; }));
    delegate().applicationDidBecomeActive();
    ASSERT_TRUE(waitFor([this] { return app().versionUpdateController->presentedRelease().has_value(); }));
    EXPECT_TRUE(app().versionUpdateController->isPresentedReleaseForced());

    // The card stands inside the window with its button in reach.
    DashboardWindow *window = delegate().settingsWindow();
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    VersionUpdatePromptView *card = nullptr;
    ASSERT_TRUE(waitFor([&] { return (card = window->findChild<VersionUpdatePromptView *>()) && card->isVisible(); }));
    const auto *download = card->findChild<QAbstractButton *>(QStringLiteral("downloadButton"));
    ASSERT_TRUE(download);
    for (const QWidget *shown : {static_cast<const QWidget *>(card), static_cast<const QWidget *>(download)})
        EXPECT_TRUE(window->rect().contains(QRect(shown->mapTo(window, QPoint(0, 0)), shown->size())));
}
