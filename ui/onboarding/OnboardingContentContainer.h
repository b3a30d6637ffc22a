#pragma once

#include "onboarding/OnboardingStep.h"

#include <QWidget>

#include <functional>

// The frame of every step but the landing: the step's content centred in the window, the back
// link at the top left and the progress dots centred at the top.
class OnboardingContentContainer final : public QWidget
{
    Q_OBJECT

public:
    OnboardingContentContainer(OnboardingStep step, std::function<void()> onBack, QWidget *content, qreal scale,
                               QWidget *parent = nullptr);

    // The dot lit for `step`: 0 for the microphone to 3 for the practice; none for the landing.
    static int activeDot(OnboardingStep step);
};
