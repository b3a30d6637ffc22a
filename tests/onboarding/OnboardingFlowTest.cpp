#include "tests/onboarding/OnboardingFixture.h"

#include "core/NotificationCenter.h"
#include "onboarding/OnboardingFlow.h"

#include <gtest/gtest.h>

namespace {

struct Finish
{
    bool isSkipped = false;
    std::optional<QString> skippedStep;
    bool operator==(const Finish &) const = default;
};

const HotkeyDescriptor commandK{40, HotkeyDescriptor::commandFlag};
const HotkeyDescriptor optionJ{38, HotkeyDescriptor::optionFlag};

} // namespace

// A flow as the window's host makes it, with what it reports kept for the test.
class OnboardingFlowTest : public OnboardingTest
{
protected:
    void SetUp() override
    {
        OnboardingTest::SetUp();
        makeFlow();
    }

    void TearDown() override
    {
        flow.reset();
        OnboardingTest::TearDown();
    }

    // A new flow on a fresh start: default shortcut, nothing reported yet.
    void restart()
    {
        flow.reset();
        resetShortcuts();
        defaults->remove(OnboardingFlow::microphonePermissionTrackingKey);
        reportedSteps.clear();
        finishes.clear();
        forgetEvents();
        makeFlow();
    }

    void makeFlow()
    {
        OnboardingFlow::Callbacks callbacks{
            [this] { ++accessibilityRequests; },
            [this] { ++microphoneRequests; },
            [this](bool isSkipped, const std::optional<QString> &skippedStep) {
                finishes.append({isSkipped, skippedStep});
            },
            [this](OnboardingStep step) { reportedSteps.append(step); },
        };
        flow = std::make_unique<OnboardingFlow>(services(), std::move(callbacks), PermissionStates{});
        flow->appear();
    }

    void goTo(OnboardingStep step)
    {
        while (flow->step() < step)
            flow->advance();
    }

    std::unique_ptr<OnboardingFlow> flow;
    QList<OnboardingStep> reportedSteps;
    QList<Finish> finishes;
    int accessibilityRequests = 0;
    int microphoneRequests = 0;
};

TEST_F(OnboardingFlowTest, StepsFollowOneAnotherAndEachVisitSendsItsPageOnce)
{
    using S = OnboardingStep;
    flow->goBack(); // nothing before the landing
    flow->advance();
    flow->advance();
    flow->goBack();
    flow->advance();
    flow->advance();
    flow->advance();
    flow->goBack();
    EXPECT_EQ(flow->step(), S::hotkey);
    EXPECT_EQ(reportedSteps,
              (QList<S>{S::landing, S::microphone, S::accessibility, S::microphone, S::accessibility, S::hotkey, S::practice,
                        S::hotkey}));
    EXPECT_EQ(eventNames(),
              (QStringList{"pageview:enter_welcome_page", "pageview:enter_microphone_page", "pageview:enter_clipboard_page",
                           "step_back", "pageview:enter_microphone_page", "pageview:enter_clipboard_page",
                           "pageview:enter_shortcut_recognize_page", "pageview:enter_shortcut_experience_page", "step_back",
                           "pageview:enter_shortcut_recognize_page"}));
    const AnalyticsParams back = lastParams(QStringLiteral("step_back"));
    EXPECT_EQ(std::get<QString>(back.value(QStringLiteral("from_step"))), QStringLiteral("practice"));
    EXPECT_EQ(std::get<QString>(back.value(QStringLiteral("to_step"))), QStringLiteral("hotkey"));
    EXPECT_TRUE(finishes.isEmpty());

    // Only the practice step ends the flow, and a forward from it is a completion.
    flow->advance();
    flow->advance();
    EXPECT_EQ(finishes, (QList<Finish>{{false, std::nullopt}}));
}

TEST_F(OnboardingFlowTest, AGrantedPermissionMovesOnAfterAMomentOnlyFromItsOwnStep)
{
    using S = OnboardingStep;
    const PermissionStates microphone{false, true, false};
    const PermissionStates both{true, true, false};
    const struct
    {
        const char *name;
        S step;
        std::function<void(OnboardingFlow &)> during; // within the 0.35 s
        S after;
    } cases[] = {
        {"microphone granted on its step", S::microphone, [](OnboardingFlow &) {}, S::accessibility},
        {"back before the moment", S::microphone, [](OnboardingFlow &f) { f.goBack(); }, S::landing},
        {"revoked within the moment", S::microphone, [](OnboardingFlow &f) { f.setPermissionStates({}); }, S::microphone},
        {"granted on the landing", S::landing, [](OnboardingFlow &) {}, S::landing},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.name);
        restart();
        goTo(example.step);
        flow->setPermissionStates(microphone);
        EXPECT_EQ(flow->step(), example.step);
        clock->advance(0.3);
        example.during(*flow);
        clock->advance(0.1);
        EXPECT_EQ(flow->step(), example.after);
        EXPECT_EQ(eventNames().count(QStringLiteral("microphone_permission")), 1);
        EXPECT_EQ(defaults->string(OnboardingFlow::microphonePermissionTrackingKey), QStringLiteral("granted"));
    }

    restart();
    goTo(S::accessibility);
    flow->setPermissionStates(both);
    clock->advance(OnboardingFlow::autoAdvanceDelay);
    EXPECT_EQ(flow->step(), S::hotkey);
    EXPECT_EQ(eventNames().count(QStringLiteral("clipboard_permission")), 1);
}

TEST_F(OnboardingFlowTest, AuthorisingSendsTheClickThenAsksAndTheMicrophoneOutcomeIsReportedOnce)
{
    goTo(OnboardingStep::microphone);
    flow->authorize();
    goTo(OnboardingStep::accessibility);
    flow->authorize();
    EXPECT_EQ(microphoneRequests, 1);
    EXPECT_EQ(accessibilityRequests, 1);
    EXPECT_EQ(eventNames().count(QStringLiteral("click_microphone_permission")), 1);
    EXPECT_EQ(eventNames().count(QStringLiteral("click_clipboard_permission")), 1);

    // Back on the microphone step, a denial already reported is not reported again on return.
    flow->goBack();
    flow->setPermissionStates({false, false, true});
    flow->applicationBecameActive();
    EXPECT_EQ(eventNames().count(QStringLiteral("microphone_permission")), 1);
    defaults->remove(OnboardingFlow::microphonePermissionTrackingKey);
    flow->applicationBecameActive();
    EXPECT_EQ(eventNames().count(QStringLiteral("microphone_permission")), 2);
    EXPECT_EQ(defaults->string(OnboardingFlow::microphonePermissionTrackingKey), QStringLiteral("denied"));
}

TEST_F(OnboardingFlowTest, TheHotkeyStepAcceptsAndRefusesShortcutsByItsRules)
{
    using K = HotkeyCaptureStatus::Kind;
    const HotkeyDescriptor threeKeys{40, HotkeyDescriptor::commandFlag | HotkeyDescriptor::shiftFlag};
    const struct
    {
        const char *name;
        std::function<void(OnboardingFlow &)> act;
        K status;
        bool recording;
        OnboardingStep step;
        HotkeyDescriptor saved;
        QString shortcutEvent; // "", "true" or "false": the change_shortcut event's success
    } cases[] = {
        {"next with Fn in force advances", [](OnboardingFlow &f) { f.confirmHotkeyStep(); }, K::idle, false,
         OnboardingStep::practice, HotkeyDescriptor::fnKey(), ""},
        {"next while listening keeps the shortcut and advances",
         [](OnboardingFlow &f) {
             f.startHotkeyRecording();
             f.confirmHotkeyStep();
         },
         K::idle, false, OnboardingStep::practice, HotkeyDescriptor::fnKey(), ""},
        {"a captured shortcut is saved and registered",
         [](OnboardingFlow &f) {
             f.startHotkeyRecording();
             f.handleCapturedHotkey(commandK);
         },
         K::idle, false, OnboardingStep::hotkey, commandK, "true"},
        {"three keys are too many",
         [&](OnboardingFlow &f) {
             f.startHotkeyRecording();
             f.handleCapturedHotkey(threeKeys);
             f.confirmHotkeyStep();
         },
         K::tooManyKeys, false, OnboardingStep::hotkey, HotkeyDescriptor::fnKey(), ""},
        {"next after an invalid combination asks for a shortcut",
         [](OnboardingFlow &f) {
             f.startHotkeyRecording();
             f.handleCaptureRejected(HotkeyCaptureStatus::errorInvalid());
             f.confirmHotkeyStep();
             f.confirmHotkeyStep();
         },
         K::errorEmpty, false, OnboardingStep::hotkey, HotkeyDescriptor::fnKey(), ""},
        {"a reserved combination keeps listening",
         [](OnboardingFlow &f) {
             f.startHotkeyRecording();
             f.handleReservedShortcut(commandK);
             f.confirmHotkeyStep();
         },
         K::errorReserved, true, OnboardingStep::hotkey, HotkeyDescriptor::fnKey(), ""},
        {"a shortcut the desktop refuses is reported and not saved",
         [](OnboardingFlow &f) {
             f.startHotkeyRecording();
             f.handleCapturedHotkey(optionJ);
             f.confirmHotkeyStep();
         },
         K::errorUnavailable, false, OnboardingStep::hotkey, HotkeyDescriptor::fnKey(), "false"},
        {"escape ends the recording",
         [](OnboardingFlow &f) {
             f.startHotkeyRecording();
             f.cancelHotkeyRecording();
         },
         K::idle, false, OnboardingStep::hotkey, HotkeyDescriptor::fnKey(), ""},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.name);
        restart();
        keyboard.registrationStatus.insert({optionJ.keyCode, optionJ.modifierFlags}, -1);
        goTo(OnboardingStep::hotkey);
        example.act(*flow);
        EXPECT_EQ(flow->hotkeyStatus().kind, example.status);
        EXPECT_EQ(flow->isHotkeyRecording(), example.recording);
        EXPECT_EQ(flow->step(), example.step);
        EXPECT_EQ(flow->hotkeyDescriptor(), example.saved);
        EXPECT_EQ(settings->settings().hotkey, example.saved);
        EXPECT_EQ(settings->settings().useFnLongPress, example.saved == HotkeyDescriptor::fnKey());
        const bool custom = example.saved != HotkeyDescriptor::fnKey();
        EXPECT_EQ(keyboard.registrations.contains(HotkeyManager::dictationHotkeyID), custom);
        const AnalyticsParams change = lastParams(QStringLiteral("change_shortcut"));
        EXPECT_EQ(change.isEmpty() ? QString() : QVariant(std::get<bool>(change.value(QStringLiteral("is_success")))).toString(),
                  example.shortcutEvent);
    }
}

TEST_F(OnboardingFlowTest, ARefusedShortcutLeavesThePreviousOneRegisteredAndShowsWhy)
{
    goTo(OnboardingStep::hotkey);
    flow->startHotkeyRecording();
    flow->handleCapturedHotkey(commandK);
    keyboard.registrationStatus.insert({optionJ.keyCode, optionJ.modifierFlags}, -1);
    flow->startHotkeyRecording();
    flow->handleCapturedHotkey(optionJ);

    EXPECT_EQ(flow->hotkeyStatus().kind, HotkeyCaptureStatus::Kind::errorUnavailable);
    EXPECT_TRUE(flow->hotkeyStatus().message.contains(optionJ.displayString()));
    EXPECT_EQ(flow->hotkeyStatus().messageText(), flow->hotkeyStatus().message);
    EXPECT_EQ(flow->hotkeyDisplayText(), commandK.displayString());
    EXPECT_EQ(settings->settings().hotkey, commandK);
    EXPECT_EQ(keyboard.registrations.value(HotkeyManager::dictationHotkeyID).keyCode, commandK.keyCode);
    EXPECT_EQ(hotkeys->currentDescriptor(), commandK);
}

TEST_F(OnboardingFlowTest, TheKeyboardLightsUpOnlyForTheFnShortcutAndRecordingWaitsForTheDictation)
{
    goTo(OnboardingStep::hotkey);
    flow->setFnPressed(true);
    EXPECT_TRUE(flow->fnKeyHighlighted());
    EXPECT_EQ(flow->hotkeyTokens(), QStringList{QStringLiteral("Right Ctrl")});
    flow->startHotkeyRecording();
    flow->handleCapturedHotkey(commandK);
    EXPECT_FALSE(flow->fnKeyHighlighted());
    EXPECT_EQ(flow->hotkeyTokens(), (QStringList{QStringLiteral("⌘"), QStringLiteral("+"), QStringLiteral("K")}));

    int toasts = 0;
    QObject context;
    NotificationCenter::defaultCenter().observe(QStringLiteral("RodaHotkeyEditingBlockedToast"), &context,
                                                [&](const QVariantMap &) { ++toasts; });
    recording.setStatus(RecordingStatus::transcribing());
    flow->startHotkeyRecording();
    EXPECT_TRUE(testsupport::waitFor([&] { return toasts == 1; }));
    EXPECT_FALSE(flow->isHotkeyRecording());
    EXPECT_EQ(flow->hotkeyStatus().kind, HotkeyCaptureStatus::Kind::idle);

    // A settings change made elsewhere shows here, except while a shortcut is being recorded.
    recording.setStatus(RecordingStatus::idle());
    flow->startHotkeyRecording();
    settings->update([](VozoZovurido &s) { s.hotkey = HotkeyDescriptor{0, HotkeyDescriptor::controlFlag}; });
    EXPECT_EQ(flow->hotkeyDescriptor(), commandK);
    flow->cancelHotkeyRecording();
    settings->update([](VozoZovurido &s) { s.hotkey = optionJ; });
    EXPECT_EQ(flow->hotkeyDescriptor(), optionJ);
}

TEST_F(OnboardingFlowTest, ThePracticeStepFinishesWithItsResult)
{
    const struct
    {
        const char *name;
        QString input;
        bool skip;
        bool success;
        std::optional<QString> failReason;
        Finish finish;
        bool skipEvent;
    } cases[] = {
        {"next after dictating", QStringLiteral("你好世界"), false, true, std::nullopt, {false, std::nullopt}, false},
        {"skip with an empty field", QString(), true, false, QStringLiteral("skipped"), {true, QStringLiteral("practice")}, true},
        {"skip with text", QStringLiteral("hello"), true, true, std::nullopt, {true, QStringLiteral("practice")}, true},
        {"the flow's own forward with blanks",
         QStringLiteral(" \n "),
         false,
         false,
         QStringLiteral("no_input"),
         {false, std::nullopt},
         false},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.name);
        restart();
        goTo(OnboardingStep::practice);
        EXPECT_TRUE(flow->practiceInputFocused());
        flow->setPracticeInput(example.input);
        EXPECT_EQ(flow->demoSpoken(), !example.input.trimmed().isEmpty());
        if (example.skip)
            flow->skipPractice();
        else
            flow->advance();
        EXPECT_EQ(finishes, QList<Finish>{example.finish});
        const AnalyticsParams result = lastParams(QStringLiteral("cursor_input"));
        EXPECT_EQ(std::get<bool>(result.value(QStringLiteral("is_success"))), example.success);
        EXPECT_EQ(result.contains(QStringLiteral("fail_reason")), example.failReason.has_value());
        if (example.failReason) {
            EXPECT_EQ(std::get<QString>(result.value(QStringLiteral("fail_reason"))), *example.failReason);
        }
        EXPECT_EQ(eventNames().endsWith(QStringLiteral("skip_shortcut_experience")), example.skipEvent);
    }
}

TEST_F(OnboardingFlowTest, ReturningToThePracticeStepStartsANewVisit)
{
    goTo(OnboardingStep::practice);
    flow->setPracticeInput(QStringLiteral("first words"));
    flow->advance();
    flow->goBack();
    goTo(OnboardingStep::practice);
    EXPECT_TRUE(flow->practiceInput().isEmpty());
    EXPECT_FALSE(flow->demoSpoken());
    flow->skipPractice();
    EXPECT_EQ(eventNames().count(QStringLiteral("cursor_input")), 2);
    EXPECT_EQ(eventNames().count(QStringLiteral("pageview:enter_shortcut_experience_page")), 2);
}
