#include "onboarding/NewUserFlags.h"

namespace NewUserFlags {

const LegacyUserFlag &homeGuideCompleted()
{
    static const LegacyUserFlag flag(QStringLiteral("NewUserHomeGuideCompleted"));
    return flag;
}

const LegacyUserFlag &welcomeCompleted()
{
    static const LegacyUserFlag flag(QStringLiteral("NewUserWelcomeCompleted"));
    return flag;
}

const LegacyUserFlag &benefitUpgradeCompleted()
{
    static const LegacyUserFlag flag(QStringLiteral("NewUserBenefitUpgradeCompleted"));
    return flag;
}

const LegacyUserFlag &optimizationPlanOptIn()
{
    static const LegacyUserFlag flag(QStringLiteral("NewUserOptimizationPlanOptIn"));
    return flag;
}

} // namespace NewUserFlags

bool isNewUserHomeGuideCompleted(const std::optional<QString> &userID, UserDefaults &defaults)
{
    return NewUserFlags::homeGuideCompleted().read(userID, defaults);
}

bool isNewUserWelcomeCompleted(const std::optional<QString> &userID, UserDefaults &defaults)
{
    return NewUserFlags::welcomeCompleted().read(userID, defaults);
}

bool isNewUserBenefitUpgradeCompleted(const std::optional<QString> &userID, UserDefaults &defaults)
{
    return NewUserFlags::benefitUpgradeCompleted().read(userID, defaults);
}

std::optional<bool> newUserOptimizationPlanOptIn(const std::optional<QString> &userID, UserDefaults &defaults)
{
    return NewUserFlags::optimizationPlanOptIn().readAnswer(userID, defaults);
}
