// The practice step receives a real dictation: the started coordinator over the platform fakes,
// with the desktop's paste standing in for the fake keyboard (Ctrl+V puts the pasteboard's text
// into the focused field of this process, as the desktop would).
#include "tests/dictation/RecordingFixture.h"

#include "tools/dev-service/BatchRecognitionScript.h"

#include "onboarding/OnboardingFlow.h"
#include "platform/testing/RecordingSettingsOpener.h"
#include "ui/onboarding/ChatDemoCard.h"
#include "ui/onboarding/OnboardingPracticeStep.h"
#include "ui/onboarding/OnboardingSingleLineTextView.h"
#include "ui/onboarding/PrimaryActionButton.h"
#include "ui/onboarding/QuorvaneRodaOnboardingView.h"

#include <QApplication>
#include <QLineEdit>

class PracticeDictationTest : public RecordingTest
{
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        finishOnboarding(false);
        keys.onKey = [this](KeySynthesizer::Key key, bool down) {
            if (key != KeySynthesizer::Key::V || !down)
                return;
            pastedTexts.append(pasteboard.text().value_or(QString()));
            if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                field->insert(pasteboard.text().value_or(QString()));
        };
        OnboardingServices services{permissions,
                                    opener,
                                    keyboard,
                                    *analytics,
                                    *authManager,
                                    *defaults,
                                    *settingsStore,
                                    *hotkeyManager,
                                    recordingViewModel,
                                    *clock,
                                    RodaLogger(QStringLiteral("onboarding"))};
        flow = std::make_unique<OnboardingFlow>(std::move(services), OnboardingFlow::Callbacks{},
                                                PermissionStates{true, true, false});
        flow->appear();
        view = std::make_unique<QuorvaneRodaOnboardingView>(*flow, keyboard);
        view->resize(1080, 800);
        view->show();
    }

    void TearDown() override
    {
        view.reset();
        flow.reset();
        RecordingTest::TearDown();
    }

    RecordingSettingsOpener opener;
    std::unique_ptr<OnboardingFlow> flow;
    std::unique_ptr<QuorvaneRodaOnboardingView> view;
};

TEST_F(PracticeDictationTest, ADictationIntoThePracticeFieldEnablesNext)
{
    while (flow->step() < OnboardingStep::practice)
        flow->advance();
    QApplication::setActiveWindow(view.get());
    auto *step = qobject_cast<OnboardingPracticeStep *>(view->page());
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(waitFor([&] { return step->chat().field().editor().hasFocus(); }));
    EXPECT_FALSE(step->nextButton().isEnabled());

    devservice::BatchRecognitionScript::of(service()).scriptNext(
        devservice::BatchRecognitionAnswer::transcript(QStringLiteral("hello practice")));
    press();
    speak(1.0);
    release();

    ASSERT_TRUE(waitFor([&] { return flow->demoSpoken(); }));
    EXPECT_TRUE(flow->practiceInput().contains(QStringLiteral("hello practice"), Qt::CaseInsensitive))
        << flow->practiceInput().toStdString();
    EXPECT_TRUE(step->nextButton().isEnabled());
}
