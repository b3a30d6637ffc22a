#include "tests/app/AppShellFixture.h"
#include "tests/support/RunTask.h"

#include "account/UserAuthManager.h"
#include "core/FeedbackTelemetryStore.h"
#include "feedback/AutoFeedbackTracker.h"
#include "tools/dev-service/FeedbackBook.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class AutomaticFeedbackTest : public AppShellTest
{
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        buildEnvironment();
        ASSERT_TRUE(signIn());
        app().authManager->acceptUserAgreements();
        settle();
    }

    const QList<devservice::FeedbackBook::Report> &reports() { return service().state().feedback().reports(); }
    QJsonObject extra(qsizetype report) { return reports().at(report).body.value(QStringLiteral("extra")).toObject(); }
    void failures(int count)
    {
        for (int i = 0; i < count; ++i)
            app().autoFeedbackTracker->recordFailure(QStringLiteral("asr.ws"));
    }
};

} // namespace

// Three failures within the hour send one silent report; a successful one drops the telemetry it
// carried, a failed one keeps it.
TEST_F(AutomaticFeedbackTest, RepeatedFailuresSendOneSilentReport)
{
    app().feedbackTelemetry->record(QStringLiteral("asr"), QStringLiteral("ws_open_failed"));
    service().state().feedback().failNext(500001, QStringLiteral("busy"));
    testsupport::runTask(app().submitSilentFeedback());
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(app().feedbackTelemetry->events().size(), 1);

    failures(2);
    settle();
    EXPECT_TRUE(reports().isEmpty());
    failures(1);
    ASSERT_TRUE(waitFor([&] { return reports().size() == 1 && !app().hasRunningTasks(); }));
    const QJsonObject body = reports().constFirst().body;
    EXPECT_TRUE(
        body.value(QStringLiteral("comment")).toString().startsWith(QStringLiteral("[自动反馈] WebSocket 网络异常频繁 | mode=")));
    EXPECT_EQ(extra(0).value(QStringLiteral("component")).toString(), QStringLiteral("auto_feedback"));
    EXPECT_EQ(extra(0).value(QStringLiteral("trigger")).toString(), QStringLiteral("ws_failure_threshold"));
    EXPECT_EQ(extra(0).value(QStringLiteral("telemetry_count")).toString(), QStringLiteral("1"));
    EXPECT_TRUE(app().feedbackTelemetry->events().isEmpty());
}

// At most one immediate report per cool-down, counted from the attempt; the ids join the report
// only when given.
TEST_F(AutomaticFeedbackTest, ImmediateReportsKeepTheirCooldown)
{
    testsupport::runTask(app().submitImmediateWSFeedback(QStringLiteral("refused"), std::nullopt, std::nullopt));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_FALSE(extra(0).contains(QStringLiteral("session_id")));
    EXPECT_TRUE(reports()
                    .at(0)
                    .body.value(QStringLiteral("comment"))
                    .toString()
                    .startsWith(QStringLiteral("[自动反馈] WS 建联失败 | reason=refused | mode=")));

    clock->advance(AppEnvironment::immediateFeedbackCooldown - 1);
    testsupport::runTask(
        app().submitImmediateWSFeedback(QStringLiteral("refused"), QStringLiteral("s-1"), QStringLiteral("r-1")));
    EXPECT_EQ(reports().size(), 1);

    clock->advance(1);
    testsupport::runTask(
        app().submitImmediateWSFeedback(QStringLiteral("refused"), QStringLiteral("s-1"), QStringLiteral("r-1")));
    ASSERT_EQ(reports().size(), 2);
    EXPECT_EQ(extra(1).value(QStringLiteral("session_id")).toString(), QStringLiteral("s-1"));
    EXPECT_TRUE(
        reports().at(1).body.value(QStringLiteral("comment")).toString().endsWith(QStringLiteral("session=s-1 request=r-1")));
}

// Without the user's consent to the agreements no diagnostics leave the machine.
TEST_F(AutomaticFeedbackTest, NothingIsSentWithoutConsent)
{
    app().authManager->declineUserAgreements();
    settle();
    testsupport::runTask(app().submitImmediateWSFeedback(QStringLiteral("refused"), std::nullopt, std::nullopt));
    testsupport::runTask(app().submitSilentFeedback());
    EXPECT_TRUE(reports().isEmpty());
}
