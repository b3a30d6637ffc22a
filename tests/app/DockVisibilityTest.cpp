#include "app/DockVisibility.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Keeps scheduled changes until the test runs them, in order.
struct ManualScheduler
{
    struct Item
    {
        std::chrono::milliseconds delay;
        std::function<void()> work;
    };

    DockVisibility::Scheduler scheduler()
    {
        return [this](std::chrono::milliseconds delay, QObject *, std::function<void()> work) {
            items.push_back({delay, std::move(work)});
        };
    }
    void runAll()
    {
        for (Item &item : std::exchange(items, {}))
            item.work();
    }

    std::vector<Item> items;
};

class DockVisibilityTest : public ::testing::Test
{
protected:
    ManualScheduler clock;
    DockVisibility dock{clock.scheduler()};
    QSignalSpy changes{&dock, &DockVisibility::visibleChanged};
};

TEST_F(DockVisibilityTest, HideAppliesAfterTheDelay)
{
    dock.applySetting(false);
    ASSERT_EQ(clock.items.size(), 1u);
    EXPECT_EQ(clock.items.front().delay, 1200ms);
    EXPECT_TRUE(dock.isVisible());
    EXPECT_EQ(changes.count(), 0);

    clock.runAll();
    EXPECT_FALSE(dock.isVisible());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toBool(), false);
    EXPECT_FALSE(dock.hasPendingChange());
}

TEST_F(DockVisibilityTest, ShowWithinTheDelayCancelsTheHideAndChangesNothing)
{
    dock.applySetting(false);
    dock.applySetting(true);
    clock.runAll();
    EXPECT_TRUE(dock.isVisible());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(DockVisibilityTest, RepeatedHidesScheduleOneChange)
{
    dock.applySetting(false);
    dock.applySetting(false);
    EXPECT_EQ(clock.items.size(), 1u);
    clock.runAll();
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(DockVisibilityTest, AHideReplacesAPendingShow)
{
    dock.applyImmediately(false);
    ASSERT_EQ(changes.count(), 1);
    dock.schedule(true);
    dock.schedule(false);
    ASSERT_EQ(clock.items.size(), 2u);
    EXPECT_EQ(clock.items.at(0).delay, 0ms);
    clock.runAll();
    // The replaced show did nothing; the hide found the window already hidden.
    EXPECT_FALSE(dock.isVisible());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(DockVisibilityTest, OnlyAChangeFromTheLastAppliedValueIsAnnounced)
{
    const struct
    {
        bool visible;
        int expectedChanges;
    } steps[] = {{true, 0}, {true, 0}, {false, 1}, {false, 1}, {true, 2}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.visible);
        dock.applyImmediately(step.visible);
        EXPECT_EQ(dock.isVisible(), step.visible);
        EXPECT_EQ(changes.count(), step.expectedChanges);
    }
}

TEST_F(DockVisibilityTest, TheDefaultSchedulerRunsTheHideOnTheEventLoop)
{
    DockVisibility timed;
    QSignalSpy timedChanges(&timed, &DockVisibility::visibleChanged);
    timed.applySetting(false);
    EXPECT_TRUE(timed.hasPendingChange());
    EXPECT_TRUE(timedChanges.wait(10'000));
    EXPECT_FALSE(timed.isVisible());
}

} // namespace
