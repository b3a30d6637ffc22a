#pragma once

#include <QString>

#include <optional>

// The steps of the onboarding, in the order the user meets them.
enum class OnboardingStep {
    landing,
    microphone,
    accessibility,
    hotkey,
    practice,
};

// The step's name in analytics events.
QString analyticsName(OnboardingStep step);
// The step after or before `step`; none past either end.
std::optional<OnboardingStep> nextStep(OnboardingStep step);
std::optional<OnboardingStep> previousStep(OnboardingStep step);
