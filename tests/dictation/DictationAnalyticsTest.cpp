#include "dictation/DictationAnalytics.h"

#include "tests/dictation/CoordinatorFixture.h"

#include "services/NetworkMode.h"

#include <gtest/gtest.h>

namespace {

using Params = QMap<QString, std::optional<AnalyticsValue>>;

// Checks the named parameters: a value must be there and equal, nothing must be absent.
void expectParams(const AnalyticsParams &actual, const Params &expected)
{
    for (auto entry = expected.cbegin(); entry != expected.cend(); ++entry) {
        SCOPED_TRACE(entry.key().toStdString());
        if (!entry.value()) {
            EXPECT_FALSE(actual.contains(entry.key()));
            continue;
        }
        ASSERT_TRUE(actual.contains(entry.key()));
        EXPECT_EQ(actual.value(entry.key()), *entry.value());
    }
}

AnalyticsValue text(const QString &value)
{
    return value;
}

AnalyticsValue number(qint64 value)
{
    return value;
}

EndASRAnalyticsContext endContext(const QString &requestID)
{
    EndASRAnalyticsContext context;
    context.requestID = requestID;
    context.terminationType = QStringLiteral("user");
    context.startTimeMs = 1000;
    context.endTimeMs = 4000;
    context.durationMs = 3000;
    context.sessionID = QStringLiteral("session-1");
    context.isFocused = true;
    return context;
}

class DictationAnalyticsTest : public CoordinatorTest
{
protected:
    DictationAnalytics &analyticsStage() { return coordinator().analytics(); }
};

TEST(DictationAnalyticsTerminationTest, TimeoutsAndAutomaticStopsAreAutoTimeoutEverythingElseUser)
{
    const struct
    {
        std::optional<QString> reason;
        const char *expected;
    } cases[] = {
        {std::nullopt, "user"},
        {QStringLiteral("松开按键"), "user"},
        {QStringLiteral("录音超时"), "auto-timeout"},
        {QStringLiteral("Endpoint TimeOut"), "auto-timeout"},
        {QStringLiteral("自动终止录音"), "auto-timeout"},
        {QStringLiteral("自动停止"), "user"},
        {QStringLiteral("终止"), "user"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(DictationAnalytics::analyticsTerminationType(c.reason), QLatin1String(c.expected));
    }
}

TEST_F(DictationAnalyticsTest, ApmEventCarriesTheRouteTheCutErrorAndTheNonEmptyExtras)
{
    const QString longText(200, QLatin1Char('x'));
    const QString cut(160, QLatin1Char('x'));
    const AnalyticsValue mode = text(rawValue(networkSelector->currentMode()));
    const AnalyticsValue status = text(connectivity->statusDescription());
    struct Case
    {
        const char *name;
        std::optional<QString> sessionID;
        std::optional<QString> error;
        QMap<QString, QString> extra;
        Params expected;
    };
    const Case cases[] = {
        {"plain",
         QStringLiteral("session-1"),
         std::nullopt,
         {},
         {{QStringLiteral("sub_event"), text(QStringLiteral("dictation_http_fallback"))},
          {QStringLiteral("request_id"), text(QStringLiteral("req-1"))},
          {QStringLiteral("network_mode"), mode},
          {QStringLiteral("network_status"), status},
          {QStringLiteral("session_id"), text(QStringLiteral("session-1"))},
          {QStringLiteral("error"), std::nullopt}}},
        {"error trimmed, empty session left out",
         QString(),
         QStringLiteral("  fallback_start \n"),
         {},
         {{QStringLiteral("session_id"), std::nullopt}, {QStringLiteral("error"), text(QStringLiteral("fallback_start"))}}},
        {"long error cut", std::nullopt, longText, {}, {{QStringLiteral("error"), text(cut)}}},
        {"blank error left out", std::nullopt, QStringLiteral(" \n "), {}, {{QStringLiteral("error"), std::nullopt}}},
        {"extras: empty values skipped, long cut, the measured status replaced",
         std::nullopt,
         std::nullopt,
         {{QStringLiteral("empty"), QString()},
          {QStringLiteral("long"), longText},
          {QStringLiteral("network_status"), QStringLiteral("offline")}},
         {{QStringLiteral("empty"), std::nullopt},
          {QStringLiteral("long"), text(cut)},
          {QStringLiteral("network_status"), text(QStringLiteral("offline"))}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = events(QStringLiteral("apm")).size();
        analyticsStage().trackDictationAPM(QStringLiteral("dictation_http_fallback"), QStringLiteral("req-1"), c.sessionID,
                                           c.error, c.extra);
        const auto recorded = events(QStringLiteral("apm"));
        ASSERT_EQ(recorded.size(), before + 1);
        expectParams(recorded.last().params, c.expected);
    }
}

TEST_F(DictationAnalyticsTest, EndOfRecognitionEventFollowsTheContextAndTheMetrics)
{
    DictationMetrics measured;
    measured.recordingDuration = 2.5;
    measured.asrDuration = 0.4;
    measured.remotePolishDuration = 0.3;
    measured.injectDuration = 0.05;
    DictationMetrics withServerTime = measured;
    withServerTime.serverProcessDuration = 0.9;
    DictationMetrics withZeroServerTime = measured;
    withZeroServerTime.serverProcessDuration = 0;
    DictationMetrics idle;

    struct Case
    {
        const char *name;
        std::optional<qint64> contextRecordingMs;
        std::optional<DictationMetrics> metrics;
        bool isSuccess;
        std::optional<QString> error;
        Params expected;
    };
    const Case cases[] = {
        {"success with measured metrics",
         std::nullopt,
         measured,
         true,
         QStringLiteral("ignored"),
         {{QStringLiteral("is_success"), AnalyticsValue(true)},
          {QStringLiteral("type"), text(QStringLiteral("user"))},
          {QStringLiteral("session_id"), text(QStringLiteral("session-1"))},
          {QStringLiteral("duration"), number(3000)},
          {QStringLiteral("recording_duration"), number(2500)},
          {QStringLiteral("inject_duration"), number(50)},
          {QStringLiteral("process_duration"), number(700)},
          {QStringLiteral("failed_reason"), std::nullopt}}},
        {"the context's recording time wins",
         1234,
         measured,
         true,
         std::nullopt,
         {{QStringLiteral("recording_duration"), number(1234)}}},
        {"the service's processing time wins",
         std::nullopt,
         withServerTime,
         true,
         std::nullopt,
         {{QStringLiteral("process_duration"), number(900)}}},
        {"a service time of 0 falls back",
         std::nullopt,
         withZeroServerTime,
         true,
         std::nullopt,
         {{QStringLiteral("process_duration"), number(700)}}},
        {"nothing measured",
         std::nullopt,
         idle,
         true,
         std::nullopt,
         {{QStringLiteral("recording_duration"), std::nullopt},
          {QStringLiteral("inject_duration"), std::nullopt},
          {QStringLiteral("process_duration"), std::nullopt}}},
        {"failure without metrics",
         std::nullopt,
         std::nullopt,
         false,
         QStringLiteral("网络不可用"),
         {{QStringLiteral("is_success"), AnalyticsValue(false)},
          {QStringLiteral("failed_reason"), text(QStringLiteral("网络不可用"))},
          {QStringLiteral("process_duration"), std::nullopt}}},
        {"failure with an empty error",
         std::nullopt,
         std::nullopt,
         false,
         QString(),
         {{QStringLiteral("failed_reason"), std::nullopt}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString requestID = QLatin1String(c.name);
        EndASRAnalyticsContext context = endContext(requestID);
        context.recordingDurationMs = c.contextRecordingMs;
        state().pendingEndASR.insert(requestID, context);
        const qsizetype before = events(QStringLiteral("end_asr")).size();
        analyticsStage().trackEndASR(requestID, c.isSuccess, c.metrics, c.error);
        const auto recorded = events(QStringLiteral("end_asr"));
        ASSERT_EQ(recorded.size(), before + 1);
        expectParams(recorded.last().params, c.expected);
        EXPECT_FALSE(state().pendingEndASR.contains(requestID));
    }
}

TEST_F(DictationAnalyticsTest, EndOfRecognitionIsSentOnceAndNeverForOnboarding)
{
    EndASRAnalyticsContext onboarding = endContext(QStringLiteral("guide"));
    onboarding.isOnboarding = true;
    state().pendingEndASR.insert(onboarding.requestID, onboarding);
    state().pendingEndASR.insert(QStringLiteral("req"), endContext(QStringLiteral("req")));

    analyticsStage().trackEndASR(QStringLiteral("guide"), true, std::nullopt, std::nullopt);
    analyticsStage().trackEndASR(QStringLiteral("req"), true, std::nullopt, std::nullopt);
    analyticsStage().trackEndASR(QStringLiteral("req"), false, std::nullopt, QStringLiteral("late failure"));
    analyticsStage().trackEndASR(QStringLiteral("unknown"), true, std::nullopt, std::nullopt);

    const auto recorded = events(QStringLiteral("end_asr"));
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(textParam(recorded.first().params, QStringLiteral("request_id")), QStringLiteral("req"));
    EXPECT_TRUE(state().pendingEndASR.isEmpty());
}

TEST_F(DictationAnalyticsTest, RecognitionTimeIsMeasuredOnceFromItsStartElseFromTheDictationStart)
{
    const double now = clock->now();
    DictationMetrics started;
    started.startAt = now - 10;
    started.asrStartAt = now - 2;
    DictationMetrics unstarted;
    unstarted.startAt = now - 10;
    state().dictationMetrics.insert(QStringLiteral("started"), started);
    state().dictationMetrics.insert(QStringLiteral("unstarted"), unstarted);

    analyticsStage().markASRFinished(QStringLiteral("unstarted"), now);
    EXPECT_EQ(state().dictationMetrics.value(QStringLiteral("unstarted")).asrDuration, 0);
    analyticsStage().markASRFinished(QStringLiteral("started"), now - 1);
    EXPECT_DOUBLE_EQ(state().dictationMetrics.value(QStringLiteral("started")).asrDuration, 1);

    clock->advance(5);
    analyticsStage().markASRDurationIfNeeded(QStringLiteral("started"), 3);
    analyticsStage().markASRDurationIfNeeded(QStringLiteral("unstarted"), 3);
    const DictationMetrics afterStarted = state().dictationMetrics.value(QStringLiteral("started"));
    const DictationMetrics afterUnstarted = state().dictationMetrics.value(QStringLiteral("unstarted"));
    EXPECT_DOUBLE_EQ(afterStarted.asrDuration, 1);
    EXPECT_EQ(afterStarted.asrRequestCount, 1);
    EXPECT_DOUBLE_EQ(afterUnstarted.asrDuration, 15 - 3);
    EXPECT_EQ(afterUnstarted.asrRequestCount, 1);

    EXPECT_TRUE(analyticsStage().takeDictationMetrics(QStringLiteral("started")).has_value());
    EXPECT_FALSE(analyticsStage().takeDictationMetrics(QStringLiteral("started")).has_value());
}

TEST_F(DictationAnalyticsTest, DeliveredDictationReportsPipelineCompleteAndSuccessOnce)
{
    DictationMetrics metrics;
    metrics.startAt = clock->now() - 4;
    metrics.recordingDuration = 2;
    metrics.asrDuration = 0.5;
    metrics.asrRequestCount = 1;
    metrics.injectDuration = 0.25;
    state().dictationMetrics.insert(QStringLiteral("req"), metrics);
    state().pendingEndASR.insert(QStringLiteral("req"), endContext(QStringLiteral("req")));

    analyticsStage().trackDeliveredDictation(QStringLiteral("req"), QStringLiteral("gedit"));
    analyticsStage().trackDeliveredDictation(QStringLiteral("req"), QStringLiteral("gedit"));

    const auto complete = events(QStringLiteral("dictation_pipeline_complete"));
    ASSERT_EQ(complete.size(), 1);
    expectParams(complete.first().params,
                 {{QStringLiteral("request_id"), text(QStringLiteral("req"))},
                  {QStringLiteral("total_duration_ms"), AnalyticsValue(4000.0)},
                  {QStringLiteral("recording_duration_ms"), AnalyticsValue(2000.0)},
                  {QStringLiteral("asr_duration_ms"), AnalyticsValue(500.0)},
                  {QStringLiteral("inject_duration_ms"), AnalyticsValue(250.0)},
                  {QStringLiteral("target_app"), text(QStringLiteral("gedit"))}});
    const auto ended = events(QStringLiteral("end_asr"));
    ASSERT_EQ(ended.size(), 1);
    expectParams(ended.first().params, {{QStringLiteral("is_success"), AnalyticsValue(true)}});
    EXPECT_FALSE(state().dictationMetrics.contains(QStringLiteral("req")));
}

} // namespace
