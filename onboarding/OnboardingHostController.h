#pragma once

#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingViewModel.h"

#include <QObject>
#include <QPointer>

#include <functional>

struct UserAuthState;

// What the onboarding window shows and when its monitors run: the sign-in view while nobody is
// signed in, then a flow made for the signed-in user; active only while that flow is in front of
// the user with no agreement prompt up; the Fn monitor running on the hotkey and practice steps
// only; and the single finish, which records completion and then calls `onFinish` once.
// Main thread.
class OnboardingHostController final : public QObject
{
    Q_OBJECT

public:
    OnboardingHostController(OnboardingServices services, std::function<void()> onFinish, QObject *parent = nullptr);
    ~OnboardingHostController() override;

    OnboardingViewModel &viewModel() { return m_viewModel; }
    // The flow while a user is signed in; none otherwise.
    OnboardingFlow *flow() const { return m_flow; }
    bool onboardingActive() const { return m_onboardingActive; }
    bool isFinished() const { return m_finished; }

Q_SIGNALS:
    // A flow was made or dropped.
    void flowChanged(OnboardingFlow *flow);

private:
    void applyAuthState(const UserAuthState &state);
    void applyAgreementsPrompt(bool showing);
    void activate();
    void deactivate();
    void handleStepChange(OnboardingStep step);
    void stopFnMonitor();
    void finish(bool isSkipped, const std::optional<QString> &skippedStep);

    OnboardingServices m_services;
    std::function<void()> m_onFinish;
    OnboardingViewModel m_viewModel;
    QPointer<OnboardingFlow> m_flow;
    bool m_onboardingActive = false;
    bool m_showAgreementsPrompt = false;
    bool m_finished = false;
};
