#include "tests/onboarding/OnboardingFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include "onboarding/OnboardingHostController.h"
#include "onboarding/OnboardingManager.h"
#include "onboarding/QuorvaneFnMonitor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using Road = FakeGlobalKeyboard::Road;

KeyEvent flags(quint32 modifierFlags)
{
    return KeyEvent{KeyEvent::Type::FlagsChanged, 63, modifierFlags, 0, false, false};
}

} // namespace

TEST_F(OnboardingTest, TheFnMonitorReportsEachChangeOnceToTheLatestHandler)
{
    QuorvaneFnMonitor monitor(keyboard);
    QList<bool> first;
    QList<bool> reports;
    monitor.stop(); // never started: nobody to tell
    monitor.start([&](bool pressed) { first.append(pressed); });
    monitor.start([&](bool pressed) { reports.append(pressed); });
    EXPECT_EQ(keyboard.listenerCount(Road::GlobalMonitor), 1);
    EXPECT_EQ(keyboard.listenerCount(Road::LocalMonitor), 1);

    keyboard.send(Road::GlobalMonitor, flags(HotkeyDescriptor::eventFnFlag));
    // Shift goes down while Fn is held: the keyboard still reports Fn.
    keyboard.liveFlags = HotkeyDescriptor::eventFnFlag | HotkeyDescriptor::eventShiftFlag;
    keyboard.send(Road::LocalMonitor, flags(HotkeyDescriptor::eventShiftFlag));
    keyboard.send(Road::GlobalMonitor, flags(HotkeyDescriptor::eventFnFlag));
    keyboard.liveFlags = 0;
    keyboard.send(Road::LocalMonitor, flags(0));
    keyboard.send(Road::GlobalMonitor, flags(HotkeyDescriptor::eventFnFlag));
    EXPECT_TRUE(reports.isEmpty()); // one event-loop turn later
    EXPECT_TRUE(testsupport::waitFor([&] { return reports.size() == 3; }));

    monitor.stop();
    EXPECT_EQ(keyboard.listenerCount(Road::GlobalMonitor), 0);
    EXPECT_EQ(keyboard.listenerCount(Road::LocalMonitor), 0);
    EXPECT_TRUE(testsupport::waitFor([&] { return reports.size() == 4; }));
    testsupport::flushPostedEvents();
    EXPECT_EQ(reports, (QList<bool>{true, false, true, false}));
    EXPECT_TRUE(first.isEmpty());
}

TEST_F(OnboardingTest, TheEventLogWritesOneLinePerEventAndSendsNothing)
{
    LogCapture log;
    const QString category = QStringLiteral("com.kesto.agent.onboarding");
    AnalyticsTracker tracker{RodaLogger(QStringLiteral("onboarding"))};
    tracker.track(AnalyticsTracker::onboardingShown);
    tracker.track(AnalyticsTracker::onboardingCompleted, {{QStringLiteral("step"), QStringLiteral("practice")}});
    const QStringList lines = log.messages(category);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] 埋点事件: onboarding_shown")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("埋点事件: onboarding_completed, 参数: ")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("practice")));
    EXPECT_TRUE(eventNames().isEmpty());
}

// The window's host over a sign-in manager that starts signed out.
class OnboardingHostTest : public OnboardingTest
{
protected:
    void TearDown() override
    {
        host.reset();
        OnboardingTest::TearDown();
    }

    void open()
    {
        host = std::make_unique<OnboardingHostController>(services(), [this] { ++finishCalls; });
        checks = std::make_unique<QSignalSpy>(&host->viewModel().permissionManager(),
                                              &OnboardingManager::isCheckingPermissionsChanged);
    }
    void signInHere(const QString &userID) { UserAuthManagerProbe::completeSignIn(*authManager, sessionFor(userID)); }
    int fullChecks() const
    {
        return int(std::count_if(checks->cbegin(), checks->cend(), [](const QList<QVariant> &args) { return args[0].toBool(); }));
    }
    int fnListeners() { return keyboard.listenerCount(Road::GlobalMonitor) + keyboard.listenerCount(Road::LocalMonitor); }

    std::unique_ptr<OnboardingHostController> host;
    std::unique_ptr<QSignalSpy> checks;
    int finishCalls = 0;
};

TEST_F(OnboardingHostTest, SigningInBringsTheFlowWhichActivatesOnceAndSigningOutStopsTheFnMonitor)
{
    open();
    EXPECT_EQ(host->flow(), nullptr);
    EXPECT_FALSE(host->onboardingActive());

    probe.microphone = PermissionProbe::MicrophoneAuthorization::Authorized;
    signInHere(QStringLiteral("u1"));
    ASSERT_NE(host->flow(), nullptr);
    EXPECT_TRUE(host->onboardingActive());
    EXPECT_EQ(fullChecks(), 1);
    EXPECT_TRUE(host->flow()->permissionStates().microphoneGranted);
    EXPECT_EQ(host->flow()->step(), OnboardingStep::landing);

    // The Fn monitor runs on the hotkey and practice steps only.
    host->flow()->advance();
    host->flow()->advance();
    EXPECT_EQ(fnListeners(), 0);
    host->flow()->advance();
    EXPECT_EQ(fnListeners(), 2);
    keyboard.send(Road::GlobalMonitor, flags(HotkeyDescriptor::eventFnFlag));
    EXPECT_TRUE(testsupport::waitFor([&] { return host->flow()->fnPressed(); }));
    EXPECT_TRUE(host->flow()->fnKeyHighlighted());

    authManager->signOut();
    EXPECT_EQ(fnListeners(), 0);
    EXPECT_FALSE(host->viewModel().fnPressed());
    EXPECT_FALSE(host->onboardingActive());
    EXPECT_EQ(host->flow(), nullptr);
    EXPECT_EQ(finishCalls, 0);
}

// On the hotkey step the dictation key (Right Ctrl) lights the keyboard picture and starts no
// dictation; on the practice step the same hold dictates.
TEST_F(OnboardingHostTest, OnTheHotkeyStepTheDictationKeyLightsTheKeyboardAndStartsNothing)
{
    QStringList delivered;
    hotkeys->onKeyDown = [&] { delivered.append(QStringLiteral("down")); };
    hotkeys->onKeyUp = [&] { delivered.append(QStringLiteral("up")); };
    hotkeys->updateFnLongPress(true, 0.1);
    clock->runDue();
    open();
    signInHere(QStringLiteral("u1"));
    OnboardingFlow *flow = host->flow();
    // Right Ctrl held half a second, as long as the step's key picture shows it held.
    const auto holdFn = [&] {
        keyboard.liveFlags = HotkeyDescriptor::eventFnFlag;
        keyboard.send(Road::GlobalMonitor, flags(keyboard.liveFlags));
        clock->advance(0.5);
        EXPECT_TRUE(testsupport::waitFor([&] { return flow->fnPressed(); }));
        const bool lit = flow->fnKeyHighlighted();
        keyboard.liveFlags = 0;
        keyboard.send(Road::GlobalMonitor, flags(0));
        clock->advance(0.1);
        EXPECT_TRUE(testsupport::waitFor([&] { return !flow->fnPressed(); }));
        return lit;
    };
    for (int i = 0; i < 3; ++i)
        flow->advance();
    ASSERT_EQ(flow->step(), OnboardingStep::hotkey);
    clock->runDue();
    EXPECT_TRUE(holdFn());
    EXPECT_TRUE(delivered.isEmpty()) << delivered.join(u',').toStdString();

    flow->advance();
    ASSERT_EQ(flow->step(), OnboardingStep::practice);
    clock->runDue();
    holdFn();
    EXPECT_EQ(delivered, (QStringList{QStringLiteral("down"), QStringLiteral("up")}));
}

TEST_F(OnboardingHostTest, TheAgreementPromptPausesTheFlowAndItsClosingActivatesAgain)
{
    open();
    signInHere(QStringLiteral("u1"));
    OnboardingFlow *flow = host->flow();
    for (int i = 0; i < 4; ++i)
        flow->advance();
    ASSERT_EQ(flow->step(), OnboardingStep::practice);
    EXPECT_EQ(fnListeners(), 2);

    Q_EMIT authManager->isShowingAgreementPromptChanged(true);
    EXPECT_FALSE(host->onboardingActive());
    EXPECT_EQ(fnListeners(), 0);
    Q_EMIT authManager->isShowingAgreementPromptChanged(false);
    EXPECT_TRUE(host->onboardingActive());
    EXPECT_EQ(fullChecks(), 2);
    // Activation hands the monitor the landing step's decision until the flow reports its next.
    EXPECT_EQ(fnListeners(), 0);
    EXPECT_EQ(host->flow(), flow);
    EXPECT_EQ(flow->step(), OnboardingStep::practice);
}

TEST_F(OnboardingHostTest, FinishingRecordsCompletionForTheSignedInAccountAndCallsBackOnce)
{
    open();
    signInHere(QStringLiteral("u1"));
    for (int i = 0; i < 4; ++i)
        host->flow()->advance();
    host->flow()->skipPractice();
    host->flow()->skipPractice();

    EXPECT_EQ(finishCalls, 1);
    EXPECT_TRUE(host->isFinished());
    EXPECT_EQ(fnListeners(), 0);
    EXPECT_TRUE(OnboardingManager::isOnboardingCompleted(QStringLiteral("u1"), *defaults));
    EXPECT_FALSE(OnboardingManager::isOnboardingCompleted(QStringLiteral("u2"), *defaults));
    EXPECT_FALSE(defaults->contains(OnboardingManager::legacyCompletionKey));
    const AnalyticsParams completed = lastParams(QStringLiteral("onboarding_completed"));
    EXPECT_TRUE(std::get<bool>(completed.value(QStringLiteral("is_skipped"))));
    EXPECT_EQ(std::get<QString>(completed.value(QStringLiteral("skipped_step"))), QStringLiteral("practice"));
    EXPECT_EQ(eventNames().count(QStringLiteral("permission_grant_finish")), 1);
}
