#include "tests/onboarding/OnboardingFixture.h"
#include "tests/support/RunTask.h"

#include "core/Localization.h"
#include "core/NotificationCenter.h"
#include "onboarding/NewUserFlags.h"
#include "onboarding/NewUserFlow.h"

#include <gtest/gtest.h>

namespace {

enum class Shown {
    nothing,
    benefitNotice,
    welcome,
    guide,
};

Shown shown(const NewUserFlow &flow)
{
    const int count = int(flow.showBenefitUpgradePrompt()) + int(flow.showNewUserWelcomePrompt()) + int(flow.showNewUserGuide());
    EXPECT_LE(count, 1);
    if (flow.showBenefitUpgradePrompt())
        return Shown::benefitNotice;
    if (flow.showNewUserWelcomePrompt())
        return Shown::welcome;
    return flow.showNewUserGuide() ? Shown::guide : Shown::nothing;
}

} // namespace

class NewUserFlowTest : public OnboardingTest
{
protected:
    std::unique_ptr<NewUserFlow> makeFlow() { return std::make_unique<NewUserFlow>(*authManager, *analytics, *defaults); }
    UserAuthSession session(const QString &userID, bool firstLogin, const QString &name)
    {
        UserAuthSession made = sessionFor(userID);
        made.firstLogin = firstLogin;
        made.userName = name.isEmpty() ? std::nullopt : std::optional(name);
        return made;
    }
};

TEST_F(NewUserFlowTest, TheFlagsDecideWhichGuidanceShows)
{
    const struct
    {
        bool firstLogin;
        bool benefitFlag;
        QString name;
        bool welcomeFlag;
        bool guideFlag;
        Shown expected;
    } rows[] = {
        {false, false, QStringLiteral("Ann"), true, true, Shown::benefitNotice},
        {false, true, QStringLiteral("Ann"), false, false, Shown::nothing},
        {false, true, QString(), false, false, Shown::welcome},
        {false, true, QString(), true, false, Shown::guide},
        {false, true, QString(), true, true, Shown::nothing},
        {true, false, QString(), false, false, Shown::welcome},
        {true, false, QString(), true, false, Shown::guide},
        {true, false, QStringLiteral(" Ann "), false, false, Shown::guide},
        {true, false, QString(), true, true, Shown::nothing},
        {true, false, QStringLiteral("Ann"), false, true, Shown::nothing},
    };
    int row = 0;
    for (const auto &example : rows) {
        SCOPED_TRACE(testing::Message() << "row " << ++row);
        const QString userID = QStringLiteral("u%1").arg(row);
        NewUserFlags::benefitUpgradeCompleted().write(userID, example.benefitFlag, *defaults);
        NewUserFlags::welcomeCompleted().write(userID, example.welcomeFlag, *defaults);
        NewUserFlags::homeGuideCompleted().write(userID, example.guideFlag, *defaults);
        auto flow = makeFlow();
        UserAuthManagerProbe::completeSignIn(*authManager, session(userID, example.firstLogin, example.name));
        EXPECT_EQ(shown(*flow), example.expected);
        EXPECT_FALSE(flow->showOptimizationPlanPrompt());
        EXPECT_EQ(isNewUserBenefitUpgradeCompleted(userID, *defaults), example.benefitFlag || example.firstLogin);
        EXPECT_EQ(flow->nicknameDraft(), example.name.trimmed());
        authManager->signOut();
        EXPECT_EQ(shown(*flow), Shown::nothing);
        EXPECT_TRUE(flow->nicknameDraft().isEmpty());
        EXPECT_TRUE(flow->optimizationPlanChecked());
    }
}

TEST_F(NewUserFlowTest, ConfirmingTheNoticeDecidesAgainAndTheGuideLeavesWithTheAccountsFirstRecording)
{
    auto flow = makeFlow();
    UserAuthManagerProbe::completeSignIn(*authManager, session(QStringLiteral("u1"), false, QString()));
    ASSERT_EQ(shown(*flow), Shown::benefitNotice);
    EXPECT_TRUE(flow->isShowingNewUserPrompt());
    flow->confirmBenefitUpgrade();
    EXPECT_EQ(shown(*flow), Shown::welcome);

    NewUserFlags::welcomeCompleted().write(QStringLiteral("u2"), true, *defaults);
    UserAuthManagerProbe::completeSignIn(*authManager, session(QStringLiteral("u2"), true, QString()));
    EXPECT_EQ(shown(*flow), Shown::welcome); // a prompt up stays through an account change
    authManager->signOut();
    UserAuthManagerProbe::completeSignIn(*authManager, session(QStringLiteral("u2"), true, QString()));
    ASSERT_EQ(shown(*flow), Shown::guide);
    flow->guideAppeared();
    flow->guideAppeared();
    EXPECT_EQ(eventNames().count(QStringLiteral("pageview:enter_onboarding_homepage")), 1);

    NotificationCenter::defaultCenter().post(NotificationName::flowNewUserHomeGuideCompleted,
                                             {{QStringLiteral("userID"), QStringLiteral("u1")}});
    testsupport::flushPostedEvents();
    EXPECT_EQ(shown(*flow), Shown::guide);
    NotificationCenter::defaultCenter().post(NotificationName::flowNewUserHomeGuideCompleted,
                                             {{QStringLiteral("userID"), QStringLiteral("u2")}});
    EXPECT_TRUE(testsupport::waitFor([&] { return shown(*flow) == Shown::nothing; }));
}

TEST_F(NewUserFlowTest, ANicknameCountsUserPerceivedCharactersBeforeTrimming)
{
    const struct
    {
        QString draft;
        bool valid;
    } cases[] = {
        {QStringLiteral("abcdefghijklmno"), true},
        {QStringLiteral("abcdefghijklmnop"), false},
        {QStringLiteral("  abc  "), true},
        {QStringLiteral("   "), false},
        {QStringLiteral("👩‍👩‍👧‍👦abcdefghijklmn"), true},
        {QStringLiteral("      abcdefghijk"), false},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.draft.toStdString());
        EXPECT_EQ(NewUserFlow::isNicknameValid(example.draft), example.valid);
    }
}

TEST_F(NewUserFlowTest, TheWelcomeConfirmSetsTheNameAtTheServiceThenStoresTheAnswers)
{
    signIn(QStringLiteral("u7"), [](UserAuthSession &made) {
        made.userName = std::nullopt;
        made.firstLogin = true;
    });
    devservice::DevUser &user = service().state().users().user(QStringLiteral("u7"));
    user.optimizePalvorin = 1;
    auto flow = makeFlow();
    flow->refresh(authManager->state());
    ASSERT_EQ(shown(*flow), Shown::welcome);
    EXPECT_TRUE(flow->optimizationPlanChecked());

    // Declining in the question unchecks the box and is stored at once.
    flow->showOptimizationPlanQuestion();
    flow->applyOptimizationPlanDecision(false);
    EXPECT_FALSE(flow->showOptimizationPlanPrompt());
    EXPECT_EQ(newUserOptimizationPlanOptIn(QStringLiteral("u7"), *defaults), false);
    EXPECT_TRUE(testsupport::waitFor([&] { return user.optimizePalvorin == 2; }));

    flow->setNicknameDraft(QStringLiteral("abcdefghijklmnop"));
    flow->confirmNewUserWelcome(); // too long: nothing is sent
    flow->setNicknameDraft(QStringLiteral("  Ann  "));
    flow->confirmNewUserWelcome();
    ASSERT_TRUE(testsupport::waitFor([&] { return flow->showNewUserGuide(); }));
    EXPECT_EQ(user.userName, QStringLiteral("Ann"));
    EXPECT_EQ(authManager->currentSession()->userName, QStringLiteral("Ann"));
    EXPECT_FALSE(flow->showNewUserWelcomePrompt());
    EXPECT_TRUE(isNewUserWelcomeCompleted(QStringLiteral("u7"), *defaults));
    EXPECT_EQ(newUserOptimizationPlanOptIn(QStringLiteral("u7"), *defaults), false);
    EXPECT_EQ(eventNames().count(QStringLiteral("edit_nickname")), 1);
    const AnalyticsParams checkbox = lastParams(QStringLiteral("checkbox_status"));
    EXPECT_FALSE(std::get<bool>(checkbox.value(QStringLiteral("checked"))));
    EXPECT_TRUE(std::get<bool>(checkbox.value(QStringLiteral("unchecked"))));
    EXPECT_FALSE(flow->nicknameSubmitError());
}

TEST_F(NewUserFlowTest, ARefusedNicknameKeepsThePromptOpenWithTheServicesReason)
{
    signIn(QStringLiteral("u8"), [](UserAuthSession &made) {
        made.userName = std::nullopt;
        made.firstLogin = true;
    });
    auto flow = makeFlow();
    flow->refresh(authManager->state());
    flow->toggleOptimizationPlan();
    EXPECT_FALSE(flow->optimizationPlanChecked());
    EXPECT_EQ(eventNames().count(QStringLiteral("checkbox_status")), 1);

    service().scriptNext("POST", UserAuthService::setProfilePath,
                         devservice::DevResponse::envelope(QJsonObject{{QStringLiteral("result"), false}}));
    flow->setNicknameDraft(QStringLiteral("Bo"));
    flow->confirmNewUserWelcome();
    ASSERT_TRUE(testsupport::waitFor([&] { return flow->nicknameSubmitError().has_value(); }));
    EXPECT_EQ(*flow->nicknameSubmitError(), localizedString(QStringLiteral("auth_user_name_update_failed_retry_later")));
    EXPECT_TRUE(flow->showNewUserWelcomePrompt());
    EXPECT_EQ(flow->nicknameDraft(), QStringLiteral("Bo"));
    EXPECT_FALSE(isNewUserWelcomeCompleted(QStringLiteral("u8"), *defaults));
}

TEST_F(NewUserFlowTest, TheNoticeNamesDaysOnlyWhenTheStatusGivesANumberOfThem)
{
    const auto withSeconds = [](std::optional<double> seconds) {
        FissionStatus status;
        status.entitlement = FissionStatus::Entitlement{true, std::nullopt, seconds};
        return std::optional(status);
    };
    const struct
    {
        std::optional<FissionStatus> status;
        QString text;
        std::optional<QString> days;
    } cases[] = {
        {withSeconds(2 * 86400.0), QStringLiteral("2"), QStringLiteral("2")},
        {withSeconds(2 * 86400.0 - 1), QStringLiteral("1"), QStringLiteral("1")},
        {withSeconds(-5), QStringLiteral("0"), std::nullopt},
        {withSeconds(std::nan("")), QString(), std::nullopt},
        {withSeconds(1e300), QString(), std::nullopt},
        {withSeconds(std::nullopt), QString(), std::nullopt},
        {std::nullopt, QString(), std::nullopt},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.text.toStdString());
        EXPECT_EQ(NewUserFlow::remainingDaysText(example.status), example.text);
        EXPECT_EQ(NewUserFlow::noticeDays(NewUserFlow::remainingDaysText(example.status)), example.days);
    }
    EXPECT_EQ(NewUserFlow::noticeDays(QStringLiteral(" 12 ")), QStringLiteral("12"));
    EXPECT_EQ(NewUserFlow::noticeDays(QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(NewUserFlow::noticeDays(QStringLiteral("-3")), std::nullopt);

    FissionStatus member;
    member.packageActive = 0;
    EXPECT_FALSE(NewUserFlow::isCodingPlanMember(member));
    member.packageActive.reset();
    member.isMaasVip = true;
    EXPECT_TRUE(NewUserFlow::isCodingPlanMember(member));
    EXPECT_FALSE(NewUserFlow::isCodingPlanMember(std::nullopt));
}
