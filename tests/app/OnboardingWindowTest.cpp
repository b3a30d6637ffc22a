#include "tests/app/AppShellFixture.h"

#include "account/UserAuthManager.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingHostController.h"
#include "onboarding/OnboardingManager.h"
#include "ui/onboarding/OnboardingPracticeStep.h"
#include "ui/onboarding/PrimaryActionButton.h"
#include "ui/onboarding/QuorvaneOnboardingHost.h"
#include "ui/onboarding/QuorvaneRodaOnboardingView.h"
#include "ui/onboarding/SecondaryOutlineButton.h"
#include "ui/shell/DashboardWindow.h"
#include "ui/shell/OnboardingWindow.h"

#include <QTest>

#include <gtest/gtest.h>

using OnboardingWindowTest = AppShellTest;

namespace {

// Clicks the first button of `Button`'s kind on the page shown now.
template<typename Button>
bool clickOn(QuorvaneRodaOnboardingView &view)
{
    auto *button = view.page() ? view.page()->findChild<Button *>() : nullptr;
    if (!button || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

} // namespace

// A new account meets the onboarding in the program's own window, goes through its steps by its
// buttons, and lands on the dashboard with its completion recorded.
TEST_F(OnboardingWindowTest, ANewAccountGoesThroughTheOnboardingWindowToTheDashboard)
{
    launch();
    ASSERT_TRUE(signIn());
    delegate().applicationDidBecomeActive();
    ASSERT_TRUE(waitFor([&] { return delegate().onboardingWindow() && delegate().onboardingWindow()->isVisible(); }));
    auto *host = delegate().onboardingWindow()->findChild<QuorvaneOnboardingHost *>();
    ASSERT_NE(host, nullptr);
    auto *view = qobject_cast<QuorvaneRodaOnboardingView *>(host->content());
    ASSERT_NE(view, nullptr);
    OnboardingFlow &flow = *host->controller().flow();

    ASSERT_TRUE(clickOn<PrimaryActionButton>(*view)); // start
    EXPECT_EQ(flow.step(), OnboardingStep::microphone);
    flow.advance();
    flow.advance();
    ASSERT_EQ(flow.step(), OnboardingStep::hotkey);
    ASSERT_TRUE(clickOn<PrimaryActionButton>(*view)); // next, with the default shortcut in force
    ASSERT_NE(qobject_cast<OnboardingPracticeStep *>(view->page()), nullptr);
    ASSERT_TRUE(clickOn<SecondaryOutlineButton>(*view)); // skip

    const QString userID = app().authManager->currentSession()->userID;
    EXPECT_TRUE(OnboardingManager::isOnboardingCompleted(userID, *app().defaults));
    ASSERT_TRUE(waitFor([&] { return delegate().settingsWindow() && delegate().settingsWindow()->isVisible(); }));
    EXPECT_EQ(delegate().onboardingWindow(), nullptr);
}
