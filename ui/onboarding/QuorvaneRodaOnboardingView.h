#pragma once

#include "onboarding/OnboardingStep.h"

#include <QPointer>
#include <QWidget>

class GlobalKeyboard;
class OnboardingFlow;

// The onboarding flow on a white page: the step on screen, built at the window's scale,
// min(width / 1280, height / 800), and built again when the step or the scale changes (the
// landing and permission steps also when their state does). A new step cross-fades with the one
// before it.
class QuorvaneRodaOnboardingView final : public QWidget
{
    Q_OBJECT

public:
    QuorvaneRodaOnboardingView(OnboardingFlow &flow, GlobalKeyboard &keyboard, QWidget *parent = nullptr);
    ~QuorvaneRodaOnboardingView() override;

    static qreal layoutScale(QSizeF size);
    QWidget *page() const { return m_page; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QWidget *buildPage(OnboardingStep step, qreal scale);

    OnboardingFlow &m_flow;
    GlobalKeyboard &m_keyboard;
    QPointer<QWidget> m_page;
    OnboardingStep m_pageStep = OnboardingStep::landing;
    qreal m_pageScale = 0;
};
