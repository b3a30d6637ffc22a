#include "onboarding/OnboardingStep.h"

QString analyticsName(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::landing:
        return QStringLiteral("landing");
    case OnboardingStep::microphone:
        return QStringLiteral("microphone");
    case OnboardingStep::accessibility:
        return QStringLiteral("accessibility");
    case OnboardingStep::hotkey:
        return QStringLiteral("hotkey");
    case OnboardingStep::practice:
        break;
    }
    return QStringLiteral("practice");
}

std::optional<OnboardingStep> nextStep(OnboardingStep step)
{
    if (step == OnboardingStep::practice)
        return std::nullopt;
    return OnboardingStep(int(step) + 1);
}

std::optional<OnboardingStep> previousStep(OnboardingStep step)
{
    if (step == OnboardingStep::landing)
        return std::nullopt;
    return OnboardingStep(int(step) - 1);
}
