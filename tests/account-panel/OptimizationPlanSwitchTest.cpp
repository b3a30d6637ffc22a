#include "account-panel/OptimizationPlanSwitch.h"

#include "account/UserAuthService.h"
#include "tests/account/SignInFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include <QJsonObject>

using devservice::DevResponse;

// The service's answers are held and let go by the test, so that each step of a save or a load
// is seen before the next.
class OptimizationPlanSwitchTest : public SignInTest
{
protected:
    void SetUp() override
    {
        SignInTest::SetUp();
        signInByPhone();
        plan = std::make_unique<OptimizationPlanSwitch>(*manager);
    }
    void TearDown() override
    {
        plan.reset();
        SignInTest::TearDown();
    }

    // Waits until the route holds one answer, then lets it go and waits until the switch is
    // told of it.
    void answer(const QString &path, const std::function<bool()> &settled)
    {
        ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("POST", path) == 1; }));
        service().releaseAnswers("POST", path);
        ASSERT_TRUE(testsupport::waitFor(settled));
    }
    void setServiceValue(bool enabled) { service().state().users().user(session().userID).optimizePalvorin = enabled ? 1 : 2; }

    std::unique_ptr<OptimizationPlanSwitch> plan;
};

TEST_F(OptimizationPlanSwitchTest, TheSwitchShowsNoPositionUntilTheServicesValueArrives)
{
    setServiceValue(false);
    service().holdAnswers("POST", UserAuthService::userProfilePath);
    plan->load();
    EXPECT_EQ(plan->isEnabled(), std::nullopt);
    EXPECT_FALSE(plan->isLoading());
    answer(UserAuthService::userProfilePath, [this] { return plan->isEnabled().has_value(); });
    EXPECT_EQ(plan->isEnabled(), false);
}

TEST_F(OptimizationPlanSwitchTest, AFailedLoadLeavesTheSwitchOnAsByDefault)
{
    LogCapture logs;
    service().scriptNext("POST", UserAuthService::userProfilePath, DevResponse::businessError(500000, QStringLiteral("忙")));
    plan->load();
    ASSERT_TRUE(testsupport::waitFor([this] { return plan->isEnabled().has_value(); }));
    EXPECT_EQ(plan->isEnabled(), true);
    EXPECT_TRUE(logs.allText().contains(QStringLiteral("get optimize_data error: ")));
}

TEST_F(OptimizationPlanSwitchTest, AChangeShowsAtOnceAndGoesBackWhenTheSaveFails)
{
    struct Case
    {
        const char *name;
        std::optional<DevResponse> answer;
        bool expected;
        const char *logLine;
    };
    const QList<Case> cases = {
        {"saved", std::nullopt, false, nullptr},
        {"refused", DevResponse::envelope(QJsonObject{{QStringLiteral("result"), false}}), true,
         "set optimize_data failed, reverted to previous value"},
        {"failed", DevResponse::businessError(500000, QStringLiteral("忙")), true, "set optimize_data error: "},
    };
    qsizetype saves = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setServiceValue(true);
        plan = std::make_unique<OptimizationPlanSwitch>(*manager);
        plan->load();
        ASSERT_TRUE(testsupport::waitFor([this] { return plan->isEnabled() == true; }));

        LogCapture logs;
        service().holdAnswers("POST", UserAuthService::setConfigPath);
        if (c.answer)
            service().scriptNext("POST", UserAuthService::setConfigPath, *c.answer);
        plan->toggle(false);
        EXPECT_EQ(plan->isEnabled(), false) << "at once";
        EXPECT_TRUE(plan->isLoading());
        plan->toggle(true);
        EXPECT_EQ(plan->isEnabled(), false) << "a second flip while saving is ignored";
        answer(UserAuthService::setConfigPath, [this] { return !plan->isLoading(); });
        EXPECT_EQ(plan->isEnabled(), c.expected);
        if (c.logLine) {
            EXPECT_TRUE(logs.allText().contains(QString::fromLatin1(c.logLine))) << logs.allText().toStdString();
        }
        EXPECT_EQ(service().receivedRequests(UserAuthService::setConfigPath).size(), ++saves);
    }
}

TEST_F(OptimizationPlanSwitchTest, ALateLoadNeverOverwritesTheUsersChange)
{
    setServiceValue(true);
    service().holdAnswers("POST", UserAuthService::userProfilePath);
    plan->load();
    // The held answer says "on"; meanwhile the user switches the plan off.
    ASSERT_TRUE(testsupport::waitFor([this] { return service().heldAnswers("POST", UserAuthService::userProfilePath) == 1; }));
    plan->toggle(false);
    ASSERT_TRUE(testsupport::waitFor([this] { return !plan->isLoading(); }));
    EXPECT_EQ(plan->isEnabled(), false);

    service().releaseAnswers("POST", UserAuthService::userProfilePath);
    // A later request's answer shows that the held one was delivered before it.
    testsupport::runTask(manager->fetchAccountWriteOffNotice());
    testsupport::flushPostedEvents();
    EXPECT_EQ(plan->isEnabled(), false);
}

TEST_F(OptimizationPlanSwitchTest, AChangeThatFailedLetsALateLoadShowTheServicesValue)
{
    setServiceValue(false);
    service().holdAnswers("POST", UserAuthService::userProfilePath);
    plan->load();
    ASSERT_TRUE(testsupport::waitFor([this] { return service().heldAnswers("POST", UserAuthService::userProfilePath) == 1; }));
    service().scriptNext("POST", UserAuthService::setConfigPath,
                         DevResponse::envelope(QJsonObject{{QStringLiteral("result"), false}}));
    plan->toggle(true);
    ASSERT_TRUE(testsupport::waitFor([this] { return !plan->isLoading(); }));
    EXPECT_EQ(plan->isEnabled(), std::nullopt) << "back to no position";
    answer(UserAuthService::userProfilePath, [this] { return plan->isEnabled().has_value(); });
    EXPECT_EQ(plan->isEnabled(), false);
}
