#pragma once

#include "onboarding/LegacyUserFlag.h"

#include <QString>

#include <optional>

class UserDefaults;

// What a signed-in account has done of the dashboard's new-user guidance, one flag each, kept per
// account beside the global keys of older versions (LegacyUserFlag). Writers store through the
// flag's write(); these readers take over a global value for the account that owns it.
namespace NewUserFlags {

const LegacyUserFlag &homeGuideCompleted();
const LegacyUserFlag &welcomeCompleted();
const LegacyUserFlag &benefitUpgradeCompleted();
const LegacyUserFlag &optimizationPlanOptIn();

} // namespace NewUserFlags

bool isNewUserHomeGuideCompleted(const std::optional<QString> &userID, UserDefaults &defaults);
bool isNewUserWelcomeCompleted(const std::optional<QString> &userID, UserDefaults &defaults);
bool isNewUserBenefitUpgradeCompleted(const std::optional<QString> &userID, UserDefaults &defaults);
// Absent when the account never answered.
std::optional<bool> newUserOptimizationPlanOptIn(const std::optional<QString> &userID, UserDefaults &defaults);
