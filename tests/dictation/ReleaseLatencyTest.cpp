#include "tests/dictation/CoordinatorFixture.h"
#include "tests/support/LogCapture.h"

#include "dictation/ReleaseLatency.h"

#include <gtest/gtest.h>

namespace {

using ReleaseLatencyTest = CoordinatorTest;

TEST_F(ReleaseLatencyTest, TracesAndLogsTheWaitFromReleaseToOutcome)
{
    struct Case
    {
        const char *name;
        bool success;
        const char *reason;
        const char *step;
        const char *level;
    };
    for (const Case &c : {
             Case{"result", true, "获取WS结果", "latency.releaseToResult", "info"},
             Case{"failure", false, "失败（录音过短）", "latency.releaseToFailure", "warning"},
         }) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const double released = clock->now();
        clock->advance(1.25);
        coordinator().releaseLatency().logReleaseLatency(QStringLiteral("req-9"), released, c.success,
                                                         QString::fromUtf8(c.reason));

        const QString text = log.allText();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.step)));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.level)));
        EXPECT_TRUE(text.contains(QStringLiteral("从松手到") + QString::fromUtf8(c.reason) + QStringLiteral("耗时 1.25 秒")));
        EXPECT_TRUE(text.contains(QStringLiteral("[Dictation] release -> ") + QString::fromUtf8(c.reason)
                                  + QStringLiteral(" latency 1.25s request=req-9")));
    }
}

TEST_F(ReleaseLatencyTest, WithoutAReleaseTimeNothingIsWritten)
{
    LogCapture log;
    coordinator().releaseLatency().logReleaseLatency(QStringLiteral("req-9"), std::nullopt, true, QStringLiteral("获取WS结果"));
    EXPECT_FALSE(log.allText().contains(QStringLiteral("latency")));
}

} // namespace
