#include "feedback/AutoFeedbackTracker.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

const QString category = QStringLiteral("com.kesto.agent.auto.feedback");
const QDateTime start = QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC);

} // namespace

class AutoFeedbackTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override { installHandler(); }

    void installHandler()
    {
        tracker.setFeedbackHandler([this]() -> QCoro::Task<void> {
            ++reports;
            co_return;
        });
    }

    // Records one failure `seconds` after the start and gives its log line's verdict.
    QString failAt(double seconds)
    {
        now = start.addMSecs(qint64(seconds * 1000));
        tracker.recordFailure(QStringLiteral("asr.ws"));
        return log.messages(category).constLast().section(QStringLiteral("] "), 1);
    }

    // The handler runs from the event loop; the posted calls are delivered before counting.
    int reportsSoFar()
    {
        testsupport::flushPostedEvents();
        return reports;
    }

    LogCapture log;
    QDateTime now = start;
    AutoFeedbackTracker tracker{RodaLogger(QStringLiteral("auto.feedback")), {}, [this] { return now; }};
    std::atomic<int> reports = 0;
};

TEST_F(AutoFeedbackTrackerTest, TheThirdFailureWithinTheWindowAsksOnceAndStartsAnew)
{
    EXPECT_EQ(failAt(0), QStringLiteral("WS failure recorded source=asr.ws recentCount=1 shouldTrigger=false"));
    EXPECT_EQ(failAt(10), QStringLiteral("WS failure recorded source=asr.ws recentCount=2 shouldTrigger=false"));
    EXPECT_EQ(failAt(20), QStringLiteral("WS failure recorded source=asr.ws recentCount=3 shouldTrigger=true"));
    EXPECT_EQ(reportsSoFar(), 1);
    EXPECT_EQ(failAt(30), QStringLiteral("WS failure recorded source=asr.ws recentCount=1 shouldTrigger=false"));
    EXPECT_EQ(reportsSoFar(), 1);
}

TEST_F(AutoFeedbackTrackerTest, FailuresAgeOutOfTheWindowOnlyPastItsEnd)
{
    failAt(0);
    EXPECT_TRUE(failAt(3'600.001).contains(QStringLiteral("recentCount=1 ")));
    EXPECT_TRUE(failAt(7'200.002).contains(QStringLiteral("recentCount=1 ")));
    EXPECT_EQ(reportsSoFar(), 0);

    // A failure exactly one window old still counts.
    failAt(10'000);
    EXPECT_TRUE(failAt(13'600).contains(QStringLiteral("recentCount=2 ")));
}

TEST_F(AutoFeedbackTrackerTest, TheCooldownHoldsFailuresBackUntilItEnds)
{
    failAt(0);
    failAt(1);
    failAt(2); // asks, at T = 2
    for (const double at : {100.0, 200.0, 901.0})
        EXPECT_TRUE(failAt(at).endsWith(QStringLiteral("shouldTrigger=false")));
    EXPECT_EQ(failAt(902), QStringLiteral("WS failure recorded source=asr.ws recentCount=4 shouldTrigger=true"));
    EXPECT_EQ(reportsSoFar(), 2);
    EXPECT_TRUE(failAt(903).contains(QStringLiteral("recentCount=1 ")));
}

TEST_F(AutoFeedbackTrackerTest, ARequestWithoutAHandlerIsSpentAllTheSame)
{
    tracker.setFeedbackHandler({});
    failAt(0);
    failAt(1);
    EXPECT_TRUE(failAt(2).endsWith(QStringLiteral("shouldTrigger=true")));
    installHandler();
    failAt(3);
    failAt(4);
    EXPECT_TRUE(failAt(5).endsWith(QStringLiteral("shouldTrigger=false")));
    EXPECT_EQ(reportsSoFar(), 0);
}

TEST(AutoFeedbackTrackerThreadsTest, FailuresFromSeveralThreadsAreAllCountedAndAskOnce)
{
    LogCapture log;
    std::atomic<int> reports = 0;
    // Every failure falls at the same moment: all count, and the cooldown allows one request.
    const QDateTime now = start;
    AutoFeedbackTracker tracker(RodaLogger(QStringLiteral("auto.feedback")), {3600, 50, 900}, [now] { return now; });
    tracker.setFeedbackHandler([&reports]() -> QCoro::Task<void> {
        ++reports;
        co_return;
    });
    constexpr int perThread = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&tracker] {
            for (int i = 0; i < perThread; ++i)
                tracker.recordFailure(QStringLiteral("asr.ws"));
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    ASSERT_TRUE(testsupport::waitFor([&] { return reports.load() == 1; }));
    testsupport::flushPostedEvents();
    EXPECT_EQ(reports.load(), 1);
    const QStringList lines = log.messages(category);
    EXPECT_EQ(lines.size(), 3 * perThread);
    EXPECT_EQ(lines.filter(QStringLiteral("shouldTrigger=true")).size(), 1);
    // The counts before the request run 1..50 without a gap: no failure was lost.
    EXPECT_EQ(lines.filter(QStringLiteral("recentCount=50 shouldTrigger=true")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("recentCount=70 ")).size(), 1);
}
