#include "tests/dashboard/PendingCalls.h"

#include "dashboard/NewUserFlow.h"
#include "onboarding/NewUserFlags.h"

#include "async/Error.h"
#include "core/LocalizationManager.h"
#include "core/UserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <limits>

namespace {

// Ends with the error of the given text, or without one.
QCoro::Task<void> nameChange(QCoro::Task<std::optional<QString>> answer)
{
    const std::optional<QString> error = co_await std::move(answer);
    if (error)
        throw async::Error(QStringLiteral("test"), 1, *error);
}

struct NewUserFlowFixture : testing::Test
{
    NewUserFlowFixture() { LocalizationManager::shared().setLanguage(AppLanguage::en); }
    ~NewUserFlowFixture() override
    {
        names.answerRemaining(std::nullopt);
        planSyncs.answerRemaining(true);
    }

    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    UserAuthState state = UserAuthState::unauthenticated();
    std::optional<FissionStatus> status;
    PendingCalls<std::optional<QString>, QString> names;
    PendingCalls<bool, bool> planSyncs;
    QStringList events;
    NewUserFlow flow{{[this] { return state; }, [this](QString name) { return nameChange(names.call(name)); },
                      [this](bool enabled) { return planSyncs.call(enabled); }, [this] { return status; },
                      [this](const UsageAnalyticsEvent &event) { events.append(event.name()); }},
                     defaults};

    void signIn(const QString &userID, std::optional<QString> name, std::optional<bool> firstLogin)
    {
        UserAuthSession session;
        session.userID = userID;
        session.userName = std::move(name);
        session.firstLogin = firstLogin;
        state = UserAuthState::authenticated(session);
    }
    QString overlay() const
    {
        QStringList shown;
        if (flow.showBenefitUpgradePrompt())
            shown.append(QStringLiteral("benefit"));
        if (flow.showNewUserWelcomePrompt())
            shown.append(QStringLiteral("welcome"));
        if (flow.showOptimizationPlanPrompt())
            shown.append(QStringLiteral("plan"));
        if (flow.showNewUserGuide())
            shown.append(QStringLiteral("guide"));
        return shown.join(QLatin1Char('+'));
    }
};

} // namespace

TEST_F(NewUserFlowFixture, EachAccountGetsAtMostOneOverlay)
{
    const struct
    {
        const char *name;
        std::optional<QString> userName;
        std::optional<bool> firstLogin;
        QStringList flags; // key prefixes stored as true
        const char *overlay;
        bool benefitStored;
    } cases[] = {
        {"returning, benefit not confirmed", QStringLiteral("Ann"), false, {}, "benefit", false},
        {"returning without a flag answer", std::nullopt, std::nullopt, {}, "benefit", false},
        {"returning with a name", QStringLiteral("Ann"), false, {QStringLiteral("NewUserBenefitUpgradeCompleted_")}, "", true},
        {"returning without a name",
         QStringLiteral(" "),
         false,
         {QStringLiteral("NewUserBenefitUpgradeCompleted_")},
         "welcome",
         true},
        {"first login without a name", std::nullopt, true, {}, "welcome", true},
        {"first login, welcome done", std::nullopt, true, {QStringLiteral("NewUserWelcomeCompleted_")}, "guide", true},
        {"first login with a name", QStringLiteral("Ann"), true, {}, "guide", true},
        {"first login with a name, guide done",
         QStringLiteral("Ann"),
         true,
         {QStringLiteral("NewUserHomeGuideCompleted_")},
         "",
         true},
    };
    int user = 0;
    for (const auto &example : cases) {
        SCOPED_TRACE(example.name);
        const QString userID = QStringLiteral("user-") + QString::number(++user);
        for (const QString &prefix : example.flags)
            defaults.setBoolean(prefix + userID, true);
        signIn(userID, example.userName, example.firstLogin);
        flow.evaluateNewUserPrompts(state);
        EXPECT_EQ(overlay(), QString::fromLatin1(example.overlay));
        EXPECT_EQ(defaults.boolean(NewUserFlags::benefitUpgradeCompleted().userKey(userID)).value_or(false),
                  example.benefitStored);
        flow.evaluateNewUserPrompts(UserAuthState::loading());
        EXPECT_EQ(overlay(), QString());
    }
}

TEST_F(NewUserFlowFixture, AShownOverlayStaysThroughAReEvaluationAndConfirmingTheBenefitMovesOn)
{
    signIn(QStringLiteral("u"), std::nullopt, false);
    flow.evaluateNewUserPrompts(state);
    EXPECT_EQ(overlay(), QStringLiteral("benefit"));
    defaults.setBoolean(NewUserFlags::benefitUpgradeCompleted().userKey(QStringLiteral("u")), true);
    flow.evaluateNewUserPrompts(state);
    EXPECT_EQ(overlay(), QStringLiteral("benefit"));
    flow.completeBenefitUpgrade();
    EXPECT_EQ(overlay(), QStringLiteral("welcome"));
}

TEST_F(NewUserFlowFixture, TheNicknameIsCheckedAsTypedAndSentOnceAtATime)
{
    signIn(QStringLiteral("u"), std::nullopt, true);
    flow.evaluateNewUserPrompts(state);
    for (const QString &typed :
         {QStringLiteral("   "), QString(16, QLatin1Char('n')), QStringLiteral(" ") + QString(15, QLatin1Char('n'))}) {
        flow.setNicknameDraft(typed);
        flow.submitNewUserNickname();
    }
    EXPECT_EQ(names.count(), 0);
    flow.setNicknameDraft(QStringLiteral(" Ann "));
    flow.submitNewUserNickname();
    flow.submitNewUserNickname();
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.arguments(0), QStringLiteral("Ann"));

    names.answer(0, QString());
    EXPECT_EQ(flow.nicknameSubmitError(), QStringLiteral("Couldn't save the nickname. Please try again later."));
    EXPECT_EQ(overlay(), QStringLiteral("welcome"));
    EXPECT_FALSE(defaults.boolean(NewUserFlags::welcomeCompleted().userKey(QStringLiteral("u"))));

    flow.setOptimizationPlanChecked(false);
    flow.submitNewUserNickname();
    names.answer(1, std::nullopt);
    EXPECT_EQ(overlay(), QStringLiteral("guide"));
    EXPECT_EQ(defaults.boolean(NewUserFlags::welcomeCompleted().userKey(QStringLiteral("u"))), true);
    EXPECT_EQ(defaults.boolean(NewUserFlags::optimizationPlanOptIn().userKey(QStringLiteral("u"))), false);
    EXPECT_EQ(events, (QStringList{QStringLiteral("edit_nickname"), QStringLiteral("checkbox_status")}));
    ASSERT_EQ(planSyncs.count(), 1);
    EXPECT_FALSE(planSyncs.arguments(0));

    // The next account's welcome prompt reports its tick again.
    flow.resetNewUserFlowState();
    signIn(QStringLiteral("v"), std::nullopt, true);
    flow.evaluateNewUserPrompts(state);
    EXPECT_EQ(overlay(), QStringLiteral("welcome"));
    EXPECT_FALSE(flow.hasTrackedOptimizationPlanStatus());
    flow.setNicknameDraft(QStringLiteral("Bo"));
    flow.submitNewUserNickname();
    names.answer(2, std::nullopt);
    EXPECT_EQ(events.count(QStringLiteral("checkbox_status")), 2);
}

TEST_F(NewUserFlowFixture, ANameThatComesBackForAnotherUserChangesNothing)
{
    signIn(QStringLiteral("u"), std::nullopt, true);
    flow.evaluateNewUserPrompts(state);
    flow.setNicknameDraft(QStringLiteral("Ann"));
    flow.submitNewUserNickname();
    signIn(QStringLiteral("other"), std::nullopt, true);
    names.answer(0, std::nullopt);
    EXPECT_EQ(overlay(), QStringLiteral("welcome"));
    EXPECT_FALSE(defaults.boolean(NewUserFlags::welcomeCompleted().userKey(QStringLiteral("u"))));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(NewUserFlowFixture, ThePlanChoiceIsStoredPerUserAndReadBackForTheNextOne)
{
    signIn(QStringLiteral("u"), std::nullopt, true);
    flow.evaluateNewUserPrompts(state);
    EXPECT_TRUE(flow.optimizationPlanChecked());
    flow.presentOptimizationPlanPrompt();
    flow.chooseOptimizationPlan(false);
    EXPECT_EQ(overlay(), QStringLiteral("welcome"));
    EXPECT_EQ(defaults.boolean(NewUserFlags::optimizationPlanOptIn().userKey(QStringLiteral("u"))), false);
    // A failed sync is only logged.
    planSyncs.answer(0, false);

    flow.evaluateNewUserPrompts(UserAuthState::unauthenticated());
    signIn(QStringLiteral("u"), std::nullopt, true);
    flow.evaluateNewUserPrompts(state);
    EXPECT_FALSE(flow.optimizationPlanChecked());
    flow.evaluateNewUserPrompts(UserAuthState::unauthenticated());
    signIn(QStringLiteral("v"), std::nullopt, true);
    flow.evaluateNewUserPrompts(state);
    EXPECT_TRUE(flow.optimizationPlanChecked());
}

TEST_F(NewUserFlowFixture, TheBenefitPromptShowsWholeDaysAndTheMembership)
{
    const auto withSeconds = [](std::optional<double> seconds) {
        FissionStatus value;
        value.entitlement = FissionStatus::Entitlement{true, std::nullopt, seconds};
        return value;
    };
    const struct
    {
        std::optional<FissionStatus> status;
        const char *days;
    } cases[] = {
        {std::nullopt, "x"},
        {FissionStatus(), "x"},
        {withSeconds(std::nullopt), "x"},
        {withSeconds(86399), "0"},
        {withSeconds(172800), "2"},
        {withSeconds(-5), "0"},
        {withSeconds(std::numeric_limits<double>::quiet_NaN()), "x"},
        {withSeconds(std::numeric_limits<double>::infinity()), "x"},
        {withSeconds(1e300), "x"},
    };
    for (const auto &example : cases) {
        status = example.status;
        EXPECT_EQ(flow.benefitRemainingDaysText(), QString::fromLatin1(example.days));
    }
    status = FissionStatus();
    EXPECT_FALSE(flow.isCodingPlanMember());
    status->isMaasVip = true;
    EXPECT_TRUE(flow.isCodingPlanMember());
    status->isMaasVip = false;
    status->packageActive = 1;
    EXPECT_TRUE(flow.isCodingPlanMember());
}
