#pragma once

#include <QWidget>

class OnboardingFlow;

// The first step: title, subtitle, three feature pictures and the start button.
class OnboardingLandingStep final : public QWidget
{
    Q_OBJECT

public:
    OnboardingLandingStep(OnboardingFlow &flow, qreal scale, QWidget *parent = nullptr);
};
