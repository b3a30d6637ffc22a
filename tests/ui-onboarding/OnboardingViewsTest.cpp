#include "tests/onboarding/OnboardingFixture.h"
#include "tests/support/WaitLimit.h"

#include "dashboard/NewUserFlow.h"
#include "input/hotkeys/HotkeyCaptureField.h"
#include "onboarding/OnboardingFlow.h"
#include "ui/onboarding/ChatDemoCard.h"
#include "ui/onboarding/HotkeyCaptureArea.h"
#include "ui/onboarding/NewUserCheckbox.h"
#include "ui/onboarding/NewUserWelcomePromptView.h"
#include "ui/onboarding/OnboardingHotkeyStep.h"
#include "ui/onboarding/OnboardingPracticeStep.h"
#include "ui/onboarding/OnboardingSingleLineTextView.h"
#include "ui/onboarding/PrimaryActionButton.h"
#include "ui/onboarding/QuorvaneRodaOnboardingView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

class OnboardingViewsTest : public OnboardingTest
{
protected:
    void SetUp() override
    {
        OnboardingTest::SetUp();
        flow = std::make_unique<OnboardingFlow>(services(), OnboardingFlow::Callbacks{}, PermissionStates{});
        flow->appear();
        view = std::make_unique<QuorvaneRodaOnboardingView>(*flow, keyboard);
        view->resize(1080, 800);
        view->show();
    }
    void TearDown() override
    {
        view.reset();
        flow.reset();
        OnboardingTest::TearDown();
    }
    void goTo(OnboardingStep step)
    {
        while (flow->step() < step)
            flow->advance();
    }

    std::unique_ptr<OnboardingFlow> flow;
    std::unique_ptr<QuorvaneRodaOnboardingView> view;
};

TEST_F(OnboardingViewsTest, TheWindowScalesItsStepsByWidthAndHeight)
{
    EXPECT_DOUBLE_EQ(QuorvaneRodaOnboardingView::layoutScale({1280, 800}), 1.0);
    EXPECT_DOUBLE_EQ(QuorvaneRodaOnboardingView::layoutScale({980, 800}), 0.765625);
    EXPECT_DOUBLE_EQ(QuorvaneRodaOnboardingView::layoutScale({2560, 800}), 1.0);
}

TEST_F(OnboardingViewsTest, TheHotkeyFieldRecordsWhileTheFlowListensAndTapsStartIt)
{
    goTo(OnboardingStep::hotkey);
    auto *step = qobject_cast<OnboardingHotkeyStep *>(view->page());
    ASSERT_NE(step, nullptr);
    auto *area = step->findChild<HotkeyCaptureArea *>();
    ASSERT_NE(area, nullptr);
    QTest::mouseClick(area, Qt::LeftButton, {}, area->fieldRect().center());
    EXPECT_TRUE(flow->isHotkeyRecording());
    EXPECT_TRUE(step->captureField().isActive());
    Q_EMIT step->captureField().captured(HotkeyDescriptor{40, HotkeyDescriptor::commandFlag});
    EXPECT_FALSE(flow->isHotkeyRecording());
    EXPECT_EQ(settings->settings().hotkey, (HotkeyDescriptor{40, HotkeyDescriptor::commandFlag}));
}

TEST_F(OnboardingViewsTest, TextArrivingInThePracticeFieldEnablesNext)
{
    goTo(OnboardingStep::practice);
    QApplication::setActiveWindow(view.get());
    auto *step = qobject_cast<OnboardingPracticeStep *>(view->page());
    ASSERT_NE(step, nullptr);
    QLineEdit &editor = step->chat().field().editor();
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.hasFocus(); }, testsupport::waitLimitMs));
    EXPECT_FALSE(step->nextButton().isEnabled());
    editor.insert(QStringLiteral("   "));
    EXPECT_FALSE(step->nextButton().isEnabled());
    editor.insert(QStringLiteral("hello there"));
    EXPECT_TRUE(flow->demoSpoken());
    EXPECT_TRUE(step->nextButton().isEnabled());
    EXPECT_EQ(flow->practiceInput(), QStringLiteral("   hello there"));
}

TEST_F(OnboardingViewsTest, TheWelcomePromptFollowsTheDraftAndThePrefixTogglesLikeTheBox)
{
    NewUserFlow newUser({[this] { return authManager->state(); },
                         {},
                         {},
                         [] { return std::optional<FissionStatus>(); },
                         [this](const UsageAnalyticsEvent &event) { analytics->track(event); }},
                        *defaults);
    NewUserWelcomePromptView prompt(newUser);
    prompt.show();
    QTest::keyClicks(&prompt.nicknameField(), QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(newUser.nicknameDraft(), QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(prompt.counterText(), QStringLiteral("16/15"));
    EXPECT_FALSE(prompt.confirmButton().isEnabled());
    QTest::keyClick(&prompt.nicknameField(), Qt::Key_Backspace);
    EXPECT_TRUE(prompt.confirmButton().isEnabled());

    EXPECT_TRUE(prompt.checkbox().isChecked());
    prompt.checkboxPrefix().click();
    EXPECT_FALSE(newUser.optimizationPlanChecked());
    EXPECT_FALSE(prompt.checkbox().isChecked());
    prompt.checkbox().click();
    EXPECT_TRUE(newUser.optimizationPlanChecked());
    prompt.optimizationLink().click();
    EXPECT_TRUE(newUser.optimizationPlanChecked());
    EXPECT_TRUE(newUser.showOptimizationPlanPrompt());
    EXPECT_EQ(eventNames().count(QStringLiteral("checkbox_status")), 2);
}
