#pragma once

#include "onboarding/OnboardingServices.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class OnboardingFlow;
class OnboardingHostController;

// The onboarding window's content: the sign-in view while nobody is signed in, then the flow;
// `onFinish` runs once, after the completion has been recorded. The sign-in view is made by
// `makeSignInView` each time it is needed.
class QuorvaneOnboardingHost final : public QWidget
{
    Q_OBJECT

public:
    QuorvaneOnboardingHost(OnboardingServices services, std::function<QWidget *()> makeSignInView, std::function<void()> onFinish,
                           QWidget *parent = nullptr);
    ~QuorvaneOnboardingHost() override;

    OnboardingHostController &controller() { return *m_controller; }
    QWidget *content() const { return m_content; }

private:
    void show(OnboardingFlow *flow);

    GlobalKeyboard &m_keyboard;
    std::function<QWidget *()> m_makeSignInView;
    std::unique_ptr<OnboardingHostController> m_controller;
    QPointer<QWidget> m_content;
};
