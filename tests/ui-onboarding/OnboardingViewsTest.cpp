#include "tests/onboarding/OnboardingFixture.h"
#include "tests/support/DoubleClickGestures.h"
#include "tests/support/WaitLimit.h"

#include "core/Localization.h"
#include "dashboard/NewUserFlow.h"
#include "input/hotkeys/HotkeyCaptureField.h"
#include "onboarding/OnboardingFlow.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "ui/onboarding/ChatDemoCard.h"
#include "ui/onboarding/CompletedStatusRow.h"
#include "ui/onboarding/HotkeyCaptureArea.h"
#include "ui/onboarding/NewUserCheckbox.h"
#include "ui/onboarding/NewUserHomeGuidePage.h"
#include "ui/onboarding/NewUserHomeGuideView.h"
#include "ui/onboarding/NewUserWelcomePromptView.h"
#include "ui/onboarding/OnboardingAssets.h"
#include "ui/onboarding/OnboardingHotkeyStep.h"
#include "ui/onboarding/OnboardingPermissionStep.h"
#include "ui/onboarding/OnboardingPracticeStep.h"
#include "ui/onboarding/OnboardingSingleLineTextView.h"
#include "ui/onboarding/PrimaryActionButton.h"
#include "ui/onboarding/QuorvaneRodaOnboardingView.h"
#include "ui/onboarding/StepFadeOut.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>

class OnboardingViewsTest : public OnboardingTest
{
protected:
    void SetUp() override
    {
        OnboardingTest::SetUp();
        startAt(OnboardingStep::landing);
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
    // A window that opens on `step`, shown at once, with no step fading out over it.
    void startAt(OnboardingStep step, PermissionStates permissions = {})
    {
        view.reset();
        OnboardingFlow::Callbacks callbacks{
            [this] { requests << QStringLiteral("accessibility"); },
            [this] { requests << QStringLiteral("microphone"); },
            [this](bool, const std::optional<QString> &) { requests << QStringLiteral("finish"); },
            {}};
        flow = std::make_unique<OnboardingFlow>(services(), std::move(callbacks), permissions);
        flow->appear();
        goTo(step);
        view = std::make_unique<QuorvaneRodaOnboardingView>(*flow, keyboard);
        view->resize(1080, 800);
        view->show();
    }

    // What the flow asked of the window: "accessibility", "microphone", "finish".
    QStringList requests;
    std::unique_ptr<OnboardingFlow> flow;
    std::unique_ptr<QuorvaneRodaOnboardingView> view;
};

TEST_F(OnboardingViewsTest, TheWindowScalesItsStepsByWidthAndHeight)
{
    EXPECT_DOUBLE_EQ(QuorvaneRodaOnboardingView::layoutScale({1280, 800}), 1.0);
    EXPECT_DOUBLE_EQ(QuorvaneRodaOnboardingView::layoutScale({980, 800}), 0.765625);
    EXPECT_DOUBLE_EQ(QuorvaneRodaOnboardingView::layoutScale({2560, 800}), 1.0);
}

// A new step cross-fades with the one before it: a picture of the old step lies over the new one,
// takes the presses meant for it until it is shown, and goes. The same step built again at another
// scale does not.
TEST_F(OnboardingViewsTest, ANewStepCrossFadesWithTheOneBefore)
{
    flow->advance();
    QPointer<StepFadeOut> fade = view->findChild<StepFadeOut *>();
    ASSERT_NE(fade, nullptr);
    const QObjectList stack = view->children();
    EXPECT_GT(stack.indexOf(fade.data()), stack.indexOf(view->page())) << "the picture lies over the new step";
    EXPECT_EQ(view->childAt(view->rect().center()), fade.data());
    EXPECT_GT(fade->opacity(), 0.5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fade.isNull(); }, testsupport::waitLimitMs));

    view->resize(1280, 800);
    EXPECT_EQ(view->findChild<StepFadeOut *>(), nullptr);
}

// Where nothing can be granted from here the step says what the user can do, and its button asks;
// a granted permission shows as done and its button moves on.
TEST_F(OnboardingViewsTest, APermissionStepSaysWhatToDoUntilGrantedAndThenMovesOn)
{
    const struct
    {
        OnboardingStep step;
        const char *help;
        const char *analyticsEvent;
    } steps[] = {
        {OnboardingStep::microphone, "onboarding_quorvane_permission_microphone_help", "click_microphone_permission"},
        {OnboardingStep::accessibility, "onboarding_quorvane_permission_accessibility_help", "click_clipboard_permission"},
    };
    for (const auto &c : steps) {
        for (const bool granted : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.step)).arg(granted ? "granted" : "not granted").toStdString());
            goTo(c.step);
            flow->setPermissionStates({granted, granted});
            OnboardingPermissionStep page(*flow, c.step, 1);
            const QList<QLabel *> labels = page.findChildren<QLabel *>();
            const bool saysWhatToDo = std::any_of(labels.cbegin(), labels.cend(), [&](const QLabel *label) {
                return label->text().contains(localizedString(QString::fromLatin1(c.help)).toHtmlEscaped());
            });
            EXPECT_EQ(saysWhatToDo, !granted);
            EXPECT_EQ(page.findChild<CompletedStatusRow *>() != nullptr, granted);
            auto *button = page.findChild<PrimaryActionButton *>();
            ASSERT_NE(button, nullptr);
            forgetEvents();
            button->click();
            EXPECT_EQ(flow->step() > c.step, granted) << "a granted permission never holds the user back";
            EXPECT_EQ(eventNames().contains(QString::fromLatin1(c.analyticsEvent)), !granted);
            flow->goBack();
            while (flow->step() > c.step)
                flow->goBack();
        }
    }
}

// A double click on the button that moves on, or two clicks in a row, moves on by one step,
// wherever on the button it falls: the second click comes before the next step is shown, and
// does nothing there (the practice step's Skip lies under the left part of the hotkey step's Next,
// the accessibility step's Next under the microphone step's).
TEST_F(OnboardingViewsTest, ADoubleClickOnAStepsButtonMovesOnByOneStep)
{
    const struct
    {
        OnboardingStep step;
        const char *title;
    } buttons[] = {
        {OnboardingStep::landing, "onboarding_quorvane_landing_action_start"},
        {OnboardingStep::microphone, "onboarding_quorvane_common_next"},
        {OnboardingStep::accessibility, "onboarding_quorvane_common_next"},
        {OnboardingStep::hotkey, "onboarding_quorvane_common_next"},
    };
    for (const auto &button : buttons) {
        for (const auto &gesture : testsupport::doubleClickGestures) {
            for (const qreal across : {0.25, 0.75}) {
                SCOPED_TRACE(QStringLiteral("%1 on step %2 at %3 of the button")
                                 .arg(QString::fromLatin1(gesture.name))
                                 .arg(int(button.step))
                                 .arg(across)
                                 .toStdString());
                startAt(button.step, PermissionStates{true, true, false});
                ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
                requests.clear();
                const QList<PrimaryActionButton *> found = view->page()->findChildren<PrimaryActionButton *>();
                const auto next = std::find_if(found.cbegin(), found.cend(), [&](const PrimaryActionButton *candidate) {
                    return candidate->text() == localizedString(QString::fromLatin1(button.title));
                });
                ASSERT_NE(next, found.cend());
                const QPoint at = (*next)->mapTo(view.get(), QPoint(qRound((*next)->width() * across), (*next)->height() / 2));
                gesture.click(view->windowHandle(), at);
                EXPECT_EQ(flow->step(), nextStep(button.step));
                EXPECT_EQ(requests, QStringList());
            }
        }
    }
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

TEST(ChatDemoCardTest, AClickAnywhereOnTheInputBoxFocusesItsField)
{
    ChatDemoCard card(QStringLiteral("Right Ctrl"), 1);
    card.show();
    QApplication::setActiveWindow(&card);
    QWidget *box = card.field().parentWidget();
    ASSERT_NE(box, &card);
    card.field().setFocused(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card.field().editor().hasFocus(); }, testsupport::waitLimitMs));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 30, 8));
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.field().editor().hasFocus(); }, testsupport::waitLimitMs));
}

TEST(NewUserHomeGuideTest, ThePicturesTheNewUserSeesAreDrawnFromOurImages)
{
    for (const char *name : {"new_onboarding_hero_1080", "new_onboarding_chat", "new_onboarding_doc", "new_onboarding_code",
                             "new_onboarding_avatar"}) {
        SCOPED_TRACE(name);
        const std::optional<QImage> picture = OnboardingAssets::image(QString::fromLatin1(name));
        ASSERT_TRUE(picture.has_value());
        EXPECT_FALSE(picture->isNull());
    }

    // The hero's middle is the picture, not the bare backdrop.
    RecordingUrlOpener opener;
    NewUserHomeGuideView guide(opener, QUrl(QStringLiteral("http://127.0.0.1:8765/wiki/getting-started")));
    guide.resize(1034, 900);
    const QImage shown = guide.page().grab().toImage();
    const NewUserHomeGuidePage::Metrics m = NewUserHomeGuidePage::metrics(1034);
    const QPoint heroMiddle(60 + int(m.contentWidth / 2), int(m.scale * 40 + 40 + m.scale * 20 + m.heroHeight * 0.78));
    EXPECT_NE(shown.pixelColor(heroMiddle), QColor(247, 247, 255));

    // The pictures are kept at the size they were drawn: at another width the page looks as one
    // laid out at that width from the start.
    guide.resize(700, 900);
    NewUserHomeGuideView laidOutNarrow(opener, QUrl(QStringLiteral("http://127.0.0.1:8765/wiki/getting-started")));
    laidOutNarrow.resize(700, 900);
    const QImage narrow = guide.page().grab().toImage();
    EXPECT_EQ(narrow.size(), QSize(700, 900));
    EXPECT_TRUE(narrow == laidOutNarrow.page().grab().toImage());
}

TEST(NewUserHomeGuideTest, ScalesToThePaneAndScrollsWhereThePaneIsLowerThanTheGuide)
{
    const struct
    {
        qreal width;
        qreal scale;
        qreal heroHeight;
        qreal cardWidth;
    } metrics[] = {
        {1034, 1, 914 / 2.55, 294},
        {700, 0.85, 580 / 2.55, 548.0 / 3},
        {100, 0.85, 0, 0},
        {2000, 1, 1080 / 2.55, (1080.0 - 32) / 3},
    };
    for (const auto &c : metrics) {
        SCOPED_TRACE(c.width);
        const NewUserHomeGuidePage::Metrics m = NewUserHomeGuidePage::metrics(c.width);
        EXPECT_DOUBLE_EQ(m.scale, c.scale);
        EXPECT_DOUBLE_EQ(m.heroHeight, c.heroHeight);
        EXPECT_DOUBLE_EQ(m.cardWidth, c.cardWidth);
    }

    RecordingUrlOpener opener;
    NewUserHomeGuideView guide(opener, QUrl(QStringLiteral("http://127.0.0.1:8765/wiki/getting-started")));
    guide.resize(1034, 400);
    guide.show();
    const qreal guideHeight = NewUserHomeGuidePage::metrics(1034).contentHeight;
    EXPECT_EQ(guide.page().size(), QSize(1034, qCeil(guideHeight)));
    EXPECT_FALSE(guide.verticalScrollBar()->isVisible());
    EXPECT_GT(guide.verticalScrollBar()->maximum(), 0);
    guide.resize(1034, 1200);
    EXPECT_EQ(guide.page().size(), QSize(1034, 1200)) << "the guide is at least as high as the pane";

    QTest::mouseClick(&guide.page(), Qt::LeftButton, {}, QPoint(1034 - 60 - 4, 60));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:8765/wiki/getting-started"))});
}
