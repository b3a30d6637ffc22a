#pragma once

#include "onboarding/OnboardingStep.h"

#include <QWidget>

class OnboardingFlow;

// The microphone or accessibility step: icon, header, whether the permission is granted (and,
// while it is not, what the user can do about it on this desktop), one button that asks or moves
// on, and the demo clip. Redrawn from the flow on every change.
class OnboardingPermissionStep final : public QWidget
{
    Q_OBJECT

public:
    OnboardingPermissionStep(OnboardingFlow &flow, OnboardingStep step, qreal scale, QWidget *parent = nullptr);

    bool isGranted() const;

private:
    OnboardingFlow &m_flow;
    OnboardingStep m_step;
};
