#include "async/CancellationToken.h"
#include "async/Error.h"
#include "async/PostedWaits.h"
#include "async/Sleep.h"
#include "async/TaskHandle.h"
#include "async/Timeout.h"
#include "tests/support/RunTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;

namespace {

QCoro::Task<void> sleepLong(async::CancellationToken token)
{
    co_await async::sleepFor(1h, token);
}

// Sleeps long, and records `which` once a cancellation has ended the sleep.
QCoro::Task<void> sleepLongAndRecordCancellation(async::CancellationToken token, std::vector<int> *ended, int which)
{
    try {
        co_await async::sleepFor(1h, token);
    } catch (const async::CancelledError &) {
        ended->push_back(which);
    }
}

} // namespace

TEST(CancellationTest, CallbacksRunOnceOnCancelAndAtOnceWhenAlreadyCancelled)
{
    async::CancellationSource source;
    int calls = 0;
    const auto registration = source.token().onCancel([&calls] { ++calls; });
    source.cancel();
    source.cancel();
    EXPECT_EQ(calls, 1);

    int lateCalls = 0;
    const auto late = source.token().onCancel([&lateCalls] { ++lateCalls; });
    EXPECT_EQ(lateCalls, 1);
}

TEST(CancellationTest, DroppedRegistrationIsNotCalled)
{
    async::CancellationSource source;
    int calls = 0;
    source.token().onCancel([&calls] { ++calls; }).reset();
    source.cancel();
    EXPECT_EQ(calls, 0);
}

TEST(CancellationTest, ChildSourceFollowsItsParentButNotTheOtherWay)
{
    async::CancellationSource parent;
    async::CancellationSource child(parent.token());
    child.cancel(async::CancellationReason::TimedOut);
    EXPECT_FALSE(parent.isCancelled());

    async::CancellationSource secondChild(parent.token());
    parent.cancel();
    EXPECT_EQ(secondChild.token().reason(), async::CancellationReason::Cancelled);
}

TEST(CancellationTest, ChildTakesTheReasonOfItsParent)
{
    async::CancellationSource parent;
    async::CancellationSource child(parent.token());
    parent.cancel(async::CancellationReason::TimedOut);
    EXPECT_EQ(child.token().reason(), async::CancellationReason::TimedOut);
}

// A cancelled wait resumes from the event loop, never inside the canceller; at an end after which
// no event loop runs, the source resumes at once what its cancellation ended, through the sources
// made from its token too, and the event loop that may run later resumes nothing twice.
TEST(CancellationTest, ResumingWhatACancellationEndedRunsItInsideTheCall)
{
    async::CancellationSource source;
    async::CancellationSource child(source.token());
    std::vector<int> ended;
    QCoro::Task<void> sleeping = sleepLongAndRecordCancellation(source.token(), &ended, 1);
    QCoro::Task<void> sleepingOnChild = sleepLongAndRecordCancellation(child.token(), &ended, 2);

    source.cancel();
    EXPECT_TRUE(ended.empty());
    source.resumeCancelledNow();
    std::sort(ended.begin(), ended.end());
    EXPECT_EQ(ended, (std::vector<int>{1, 2}));
    source.resumeCancelledNow();
    testsupport::flushPostedEvents();
    EXPECT_EQ(ended.size(), 2U);
}

// At the program's end, once its event loop has run for the last time, the waits whose resumption
// is still posted resume at once, in the order posted; an event loop that runs after all resumes
// nothing twice.
TEST(PostedWaitsTest, WhatIsStillPostedResumesAtOnceInTheOrderPosted)
{
    async::CancellationSource first;
    async::CancellationSource second;
    std::vector<int> ended;
    QCoro::Task<void> sleepingFirst = sleepLongAndRecordCancellation(first.token(), &ended, 1);
    QCoro::Task<void> sleepingSecond = sleepLongAndRecordCancellation(second.token(), &ended, 2);
    second.cancel();
    first.cancel();
    EXPECT_TRUE(ended.empty());

    async::resumePostedWaitsNow();
    EXPECT_EQ(ended, (std::vector<int>{2, 1}));
    testsupport::flushPostedEvents();
    EXPECT_EQ(ended.size(), 2U);
}

TEST(CancellationTest, DefaultTokenIsNeverCancelled)
{
    const async::CancellationToken token;
    EXPECT_FALSE(token.isCancelled());
    EXPECT_NO_THROW(token.throwIfCancelled());
}

TEST(SleepTest, ADurationAlreadyOverEndsAtOnce)
{
    // The watchdog stops the test if the sleep never ends.
    EXPECT_NO_THROW(testsupport::runTask(async::sleepFor(-5ms), 10s));
    EXPECT_NO_THROW(testsupport::runTask(async::sleepFor(0ms), 10s));
}

TEST(TaskHandleTest, CancelledSleepEndsAtOnce)
{
    async::TaskHandle<> handle(sleepLong);
    EXPECT_TRUE(handle.isActive());
    QTimer::singleShot(0, [&handle] { handle.cancel(); }); // while the sleep waits
    // The watchdog stops the test if the hour-long sleep were still running.
    EXPECT_THROW(testsupport::runTask(handle.result(), 10s), async::CancelledError);
    EXPECT_FALSE(handle.isActive());
    EXPECT_TRUE(handle.isCancelled());
}

TEST(TaskHandleTest, ResultReachesTheAwaitingCode)
{
    async::TaskHandle<int> handle([](async::CancellationToken token) -> QCoro::Task<int> {
        co_await async::sleepFor(1ms, token);
        co_return 42;
    });
    EXPECT_EQ(testsupport::runTask(handle.result()), 42);
    // A finished task can be awaited again.
    EXPECT_EQ(testsupport::runTask(handle.result()), 42);
}

namespace {

QCoro::Task<void> collect(QCoro::Task<QString> result, QStringList *into)
{
    into->append(co_await std::move(result));
}

} // namespace

TEST(TaskHandleTest, EveryAwaiterGetsTheWholeResult)
{
    async::TaskHandle<QString> handle([](async::CancellationToken token) -> QCoro::Task<QString> {
        co_await async::sleepFor(1ms, token);
        co_return QStringLiteral("a text that owns its characters");
    });
    QStringList results;
    collect(handle.result(), &results);
    collect(handle.result(), &results);
    ASSERT_TRUE(testsupport::waitFor([&] { return results.size() == 2; }));
    results.append(testsupport::runTask(handle.result()));
    EXPECT_EQ(results, QStringList(3, QStringLiteral("a text that owns its characters")));
}

TEST(TaskHandleTest, ThrownErrorReachesTheAwaitingCode)
{
    async::TaskHandle<int> handle([](async::CancellationToken token) -> QCoro::Task<int> {
        co_await async::sleepFor(1ms, token);
        throw std::runtime_error("broken");
    });
    try {
        testsupport::runTask(handle.result());
        FAIL() << "expected the task's error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "broken");
    }
}

TEST(TaskHandleTest, DestroyingTheHandleCancelsTheTask)
{
    auto observed = std::make_shared<async::CancellationReason>(async::CancellationReason::None);
    {
        async::TaskHandle<> handle([observed](async::CancellationToken token) -> QCoro::Task<void> {
            try {
                co_await async::sleepFor(1h, token);
            } catch (const async::CancelledError &) {
                *observed = token.reason();
            }
        });
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return *observed != async::CancellationReason::None; }))
        << "the task never saw the cancellation";
    EXPECT_EQ(*observed, async::CancellationReason::Cancelled);
}

TEST(TaskHandleTest, ReplacingTheHandleCancelsThePreviousTask)
{
    async::TaskHandle<> handle(sleepLong);
    async::TaskHandle<> first = std::move(handle);
    auto firstResult = first.result();
    first = async::TaskHandle<>(sleepLong);
    EXPECT_THROW(testsupport::runTask(std::move(firstResult)), async::CancelledError);
    EXPECT_TRUE(first.isActive());
    first.cancel();
    EXPECT_THROW(testsupport::runTask(first.result()), async::CancelledError);
}

TEST(TimeoutTest, ExpiredLimitReportsItselfAsTimeout)
{
    auto task = async::withTimeout(20ms, {}, sleepLong);
    try {
        testsupport::runTask(std::move(task));
        FAIL() << "expected a time-out";
    } catch (const async::TimeoutError &e) {
        EXPECT_EQ(e.domain(), QStringLiteral("async"));
    }
}

TEST(TimeoutTest, ALimitAlreadyPastTimesOutAtOnce)
{
    // The watchdog stops the test if the hour-long sleep were not cut short.
    EXPECT_THROW(testsupport::runTask(async::withTimeout(-1ms, {}, sleepLong), 10s), async::TimeoutError);
}

TEST(TimeoutTest, CancelledParentIsACancellationNotATimeout)
{
    async::CancellationSource parent;
    auto task = async::withTimeout(1h, parent.token(), sleepLong);
    QTimer::singleShot(0, [&parent] { parent.cancel(); }); // while the sleep waits
    EXPECT_THROW(testsupport::runTask(std::move(task)), async::CancelledError);
}

TEST(TimeoutTest, AnOuterLimitThatRunsOutIsATimeoutInsideToo)
{
    auto task = async::withTimeout(20ms, {},
                                   [](async::CancellationToken outer) { return async::withTimeout(1h, outer, sleepLong); });
    EXPECT_THROW(testsupport::runTask(std::move(task), 10s), async::TimeoutError);
}

TEST(TimeoutTest, ArgumentsReachTheFunctionAndAreReleasedOnce)
{
    // Shared ownership shows a copy destroyed twice (or never) in its use count.
    const auto held = std::make_shared<QString>(QStringLiteral("kept"));
    const auto read = [](std::shared_ptr<QString> value, async::CancellationToken token) -> QCoro::Task<QString> {
        co_await async::sleepFor(1ms, token);
        co_return *value;
    };
    const auto caller = [&]() -> QCoro::Task<QString> { co_return co_await async::withTimeout(10s, {}, read, held); };
    EXPECT_EQ(testsupport::runTask(caller()), QStringLiteral("kept"));
    testsupport::flushPostedEvents();
    EXPECT_EQ(held.use_count(), 1);
}

TEST(TimeoutTest, ResultWithinTheLimitPassesThrough)
{
    auto task = async::withTimeout(10s, {}, [](async::CancellationToken token) -> QCoro::Task<QString> {
        co_await async::sleepFor(1ms, token);
        co_return QStringLiteral("done");
    });
    EXPECT_EQ(testsupport::runTask(std::move(task)), QStringLiteral("done"));
}
