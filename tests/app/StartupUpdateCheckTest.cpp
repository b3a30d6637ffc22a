#include "app/StartupUpdateCheck.h"

#include "tests/support/RunTask.h"

#include "async/Error.h"
#include "async/Sleep.h"

#include <gtest/gtest.h>

namespace {

using Requirement = StartupUpdateCheck::Requirement;

// Waits until `answersAtOnce` lets it end, recording whether it was cancelled instead.
QCoro::Task<void> contender(bool answersAtOnce, std::shared_ptr<bool> cancelled, async::CancellationToken token)
{
    if (answersAtOnce)
        co_return;
    try {
        co_await async::sleepFor(std::chrono::hours(1), token);
    } catch (const async::CancelledError &) {
        *cancelled = true;
        throw;
    }
}

QCoro::Task<Requirement> release(bool answersAtOnce, std::shared_ptr<bool> cancelled, async::CancellationToken token)
{
    co_await contender(answersAtOnce, std::move(cancelled), std::move(token));
    co_return Requirement::Recommended;
}

TEST(StartupUpdateCheckTest, TheContenderThatLosesIsCancelled)
{
    const struct
    {
        const char *name;
        bool checkAnswersFirst;
        Requirement expected;
    } cases[] = {
        {"release check first", true, Requirement::Recommended},
        {"time limit first", false, Requirement::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto checkCancelled = std::make_shared<bool>(false);
        auto timerCancelled = std::make_shared<bool>(false);
        const bool checkFirst = c.checkAnswersFirst;
        const StartupUpdateCheck check(
            [checkFirst, checkCancelled](async::CancellationToken token) {
                return release(checkFirst, checkCancelled, std::move(token));
            },
            [checkFirst, timerCancelled](std::chrono::milliseconds, async::CancellationToken token) {
                return contender(!checkFirst, timerCancelled, std::move(token));
            });
        EXPECT_EQ(testsupport::runTask(check.startupUpdateRequirement(StartupUpdateCheck::startupTimeout)), c.expected);
        ASSERT_TRUE(testsupport::waitFor([&] { return *checkCancelled || *timerCancelled; }));
        EXPECT_EQ(*checkCancelled, !checkFirst);
        EXPECT_EQ(*timerCancelled, checkFirst);
    }
}

} // namespace
