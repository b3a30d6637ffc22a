#include "onboarding/NewUserFlags.h"
#include "tests/support/TestEnvironment.h"

#include "core/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

const QString legacy = QStringLiteral("NewUserWelcomeCompleted");
const QString mine = QStringLiteral("NewUserWelcomeCompleted_u1");
const QString optInLegacy = QStringLiteral("NewUserOptimizationPlanOptIn");
const QString optInMine = QStringLiteral("NewUserOptimizationPlanOptIn_u1");

std::string text(const std::optional<bool> &value)
{
    return value ? (*value ? "true" : "false") : "none";
}

} // namespace

TEST(NewUserFlagsTest, CompletionFlagsTakeOverATrueLegacyValueForOneAccount)
{
    const struct
    {
        std::optional<bool> own;
        std::optional<bool> legacyValue;
        std::optional<QString> owner;
        bool read;
        std::optional<bool> ownAfter;
    } cases[] = {
        {std::nullopt, true, std::nullopt, true, true},                  // first account read takes it
        {std::nullopt, true, QStringLiteral("u1"), true, true},          // its owner again
        {std::nullopt, true, QStringLiteral("u0"), false, std::nullopt}, // another account's
        {std::nullopt, true, QString(), false, std::nullopt},            // written while signed out
        {std::nullopt, false, std::nullopt, false, std::nullopt},        // a false value is never copied
        {false, true, std::nullopt, false, false},                       // an explicit false wins
        {true, std::nullopt, std::nullopt, true, true},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(testing::Message() << "own " << text(example.own) << " legacy " << text(example.legacyValue) << " owner "
                                        << example.owner.value_or(QStringLiteral("<none>")).toStdString());
        TestEnvironment environment;
        UserDefaults defaults(environment.settingsFilePath());
        if (example.own)
            defaults.setBoolean(mine, *example.own);
        if (example.legacyValue)
            defaults.setBoolean(legacy, *example.legacyValue);
        if (example.owner)
            defaults.setString(legacy + QStringLiteral(".owner"), *example.owner);
        EXPECT_EQ(isNewUserWelcomeCompleted(QStringLiteral("u1"), defaults), example.read);
        EXPECT_EQ(defaults.boolean(mine), example.ownAfter);
        EXPECT_EQ(defaults.boolean(legacy), example.legacyValue);
    }
}

TEST(NewUserFlagsTest, AnOptInAnswerBelongsToTheAccountThatGaveIt)
{
    const struct
    {
        const char *name;
        std::function<void(UserDefaults &)> stored;
        std::optional<bool> read;
        std::optional<bool> ownAfter;
    } cases[] = {
        {"never answered", [](UserDefaults &) {}, std::nullopt, std::nullopt},
        {"own answer", [](UserDefaults &d) { d.setBoolean(optInMine, false); }, false, false},
        {"legacy false taken over", [](UserDefaults &d) { d.setBoolean(optInLegacy, false); }, false, false},
        {"own value of another type", [](UserDefaults &d) { d.setString(optInMine, QStringLiteral("yes")); }, std::nullopt,
         std::nullopt},
        {"own string replaced by the legacy answer",
         [](UserDefaults &d) {
             d.setString(optInMine, QStringLiteral("no"));
             d.setBoolean(optInLegacy, true);
         },
         true, true},
        {"legacy answer of another account",
         [](UserDefaults &d) {
             d.setBoolean(optInLegacy, true);
             d.setString(optInLegacy + QStringLiteral(".owner"), QStringLiteral("u0"));
         },
         std::nullopt, std::nullopt},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.name);
        TestEnvironment environment;
        UserDefaults defaults(environment.settingsFilePath());
        example.stored(defaults);
        EXPECT_EQ(newUserOptimizationPlanOptIn(QStringLiteral("u1"), defaults), example.read);
        EXPECT_EQ(defaults.boolean(optInMine), example.ownAfter);
    }
}

TEST(NewUserFlagsTest, ALegacyAnswerGoesToTheFirstAccountOnly)
{
    TestEnvironment environment;
    UserDefaults defaults(environment.settingsFilePath());
    defaults.setBoolean(optInLegacy, false);
    defaults.setBoolean(QStringLiteral("NewUserHomeGuideCompleted"), true);
    EXPECT_EQ(newUserOptimizationPlanOptIn(QStringLiteral("a"), defaults), false);
    EXPECT_TRUE(isNewUserHomeGuideCompleted(QStringLiteral("a"), defaults));
    EXPECT_EQ(newUserOptimizationPlanOptIn(QStringLiteral("b"), defaults), std::nullopt);
    EXPECT_FALSE(isNewUserHomeGuideCompleted(QStringLiteral("b"), defaults));
    EXPECT_EQ(newUserOptimizationPlanOptIn(std::nullopt, defaults), false);
    EXPECT_FALSE(isNewUserBenefitUpgradeCompleted(QStringLiteral("b"), defaults));

    // Written with nobody signed in: nobody takes it over.
    NewUserFlags::benefitUpgradeCompleted().write(std::nullopt, true, defaults);
    EXPECT_TRUE(isNewUserBenefitUpgradeCompleted(std::nullopt, defaults));
    EXPECT_FALSE(isNewUserBenefitUpgradeCompleted(QStringLiteral("c"), defaults));
}
