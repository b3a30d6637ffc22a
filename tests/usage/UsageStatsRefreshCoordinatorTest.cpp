#include "usage/UsageStatsRefreshCoordinator.h"

#include "tests/support/RunTask.h"

#include "core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QObject>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// A clock moved by hand: scheduled work runs when the test moves the clock past its time, in the
// order of those times, unless its handle was released.
class ManualScheduler
{
public:
    UsageStatsRefreshCoordinator::Scheduler scheduler()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> work) -> std::shared_ptr<void> {
            auto handle = std::make_shared<int>(0);
            m_items.push_back({now + delay, handle, std::move(work)});
            return handle;
        };
    }

    void advanceTo(std::chrono::milliseconds time)
    {
        for (;;) {
            std::erase_if(m_items, [](const Item &item) { return item.handle.expired(); });
            const auto next = std::min_element(m_items.begin(), m_items.end(),
                                               [](const Item &a, const Item &b) { return a.due < b.due; });
            if (next == m_items.end() || next->due > time)
                break;
            now = next->due;
            const std::function<void()> work = next->work;
            m_items.erase(next);
            work();
        }
        now = time;
    }

    std::chrono::milliseconds now{0};

private:
    struct Item
    {
        std::chrono::milliseconds due;
        std::weak_ptr<void> handle;
        std::function<void()> work;
    };

    std::vector<Item> m_items;
};

class RefreshSignalTest : public ::testing::Test
{
protected:
    // Records the time of every notification from now on; `onHeard` runs after each.
    void listen(std::function<void()> onHeard = {})
    {
        NotificationCenter::defaultCenter().observe(UsageStatsRefreshCoordinator::notificationName, &context,
                                                    [this, onHeard](const QVariantMap &) {
                                                        heard.push_back(clock.now);
                                                        if (onHeard)
                                                            onHeard();
                                                    });
    }

    QObject context;
    ManualScheduler clock;
    std::vector<std::chrono::milliseconds> heard;
};

} // namespace

TEST_F(RefreshSignalTest, PostsOnceASecondAfterTheLastOfABurst)
{
    struct Case
    {
        const char *name;
        std::vector<std::chrono::milliseconds> calls;
        std::vector<std::chrono::milliseconds> notifications;
    };
    const Case cases[] = {
        {"one call", {0ms}, {1000ms}},
        {"a burst within the interval", {0ms, 400ms, 800ms}, {1800ms}},
        {"a call just inside the interval", {0ms, 999ms}, {1999ms}},
        {"two calls further apart", {0ms, 1500ms}, {1000ms, 2500ms}},
    };
    listen();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        clock.now = 0ms;
        UsageStatsRefreshCoordinator coordinator(clock.scheduler());
        for (const std::chrono::milliseconds call : c.calls) {
            clock.advanceTo(call);
            coordinator.scheduleRefresh();
        }
        clock.advanceTo(60s);
        EXPECT_EQ(heard, c.notifications);
        EXPECT_FALSE(coordinator.isPending());
    }
}

TEST_F(RefreshSignalTest, AGoneCoordinatorPostsNothing)
{
    listen();
    {
        UsageStatsRefreshCoordinator coordinator(clock.scheduler());
        coordinator.scheduleRefresh();
        EXPECT_TRUE(coordinator.isPending());
    }
    clock.advanceTo(60s);
    EXPECT_TRUE(heard.empty());
}

// An observer that asks again at once (a dictation stored while the dashboard refreshes) gets a
// second notification: the first one's end does not cancel the new wait.
TEST_F(RefreshSignalTest, AnObserverThatSchedulesAgainGetsAnotherNotification)
{
    UsageStatsRefreshCoordinator coordinator(clock.scheduler());
    listen([&] {
        if (heard.size() == 1)
            coordinator.scheduleRefresh();
    });
    coordinator.scheduleRefresh();
    clock.advanceTo(60s);
    EXPECT_EQ(heard, (std::vector<std::chrono::milliseconds>{1000ms, 2000ms}));
}

TEST(RefreshSignalEventLoopTest, TheProgramsCoordinatorPostsOnTheEventLoop)
{
    QObject context;
    int heard = 0;
    NotificationCenter::defaultCenter().observe(UsageStatsRefreshCoordinator::notificationName, &context,
                                                [&](const QVariantMap &) { ++heard; });
    UsageStatsRefreshCoordinator &coordinator = UsageStatsRefreshCoordinator::shared();
    coordinator.scheduleRefresh();
    coordinator.scheduleRefresh();
    ASSERT_TRUE(testsupport::waitFor([&] { return heard > 0; }));
    EXPECT_FALSE(coordinator.isPending());
    EXPECT_EQ(heard, 1);
}
