#include "async/ThreadWork.h"
#include "async/CancellationToken.h"
#include "async/Error.h"
#include "tests/support/ExpectError.h"
#include "tests/support/RunTask.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// Work that waits until the test opens the gate, as a long computation would keep its thread.
struct Gate
{
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
};

} // namespace

// The gate is opened by a timer of the main thread: the work can only end because the main
// thread's event loop runs on while it waits.
TEST(ThreadWorkTest, TheMainThreadRunsOnWhileTheWorkRunsAndGetsItsResult)
{
    const auto gate = std::make_shared<Gate>();
    std::function<std::thread::id()> work = [opened = gate->opened] {
        opened.wait();
        return std::this_thread::get_id();
    };
    QCoro::Task<std::thread::id> running = async::runOnOwnThread(std::move(work));
    QTimer::singleShot(0, [gate] { gate->open.set_value(); });
    EXPECT_NE(testsupport::runTask(std::move(running)), std::this_thread::get_id());

    std::function<int()> failing = []() -> int { throw std::runtime_error("no result"); };
    EXPECT_STREQ(expectError<std::runtime_error>(async::runOnOwnThread(std::move(failing))).what(), "no result");
}

// Cancelling ends the wait at once, while the work still waits; the work then ends by itself.
TEST(ThreadWorkTest, CancellingEndsTheWaitWithoutWaitingForTheWork)
{
    const auto gate = std::make_shared<Gate>();
    const auto ended = std::make_shared<std::promise<void>>();
    std::function<int()> work = [opened = gate->opened, ended] {
        opened.wait();
        ended->set_value();
        return 1;
    };
    async::CancellationSource source;
    QCoro::Task<int> running = async::runOnOwnThread(std::move(work), source.token());
    source.cancel(async::CancellationReason::TimedOut);
    expectError<async::TimeoutError>(std::move(running));

    gate->open.set_value();
    ended->get_future().wait();
}

// A job that its thread drops unrun (a worker that is going away) ends the wait, cancelled, rather
// than leaving it waiting for good.
TEST(ThreadWorkTest, AJobDroppedUnrunEndsTheWaitCancelled)
{
    const auto ran = std::make_shared<bool>(false);
    std::function<int()> work = [ran] {
        *ran = true;
        return 1;
    };
    expectError<async::CancelledError>(async::runThrough([](std::function<void()>) {}, std::move(work)));
    EXPECT_FALSE(*ran);
}
