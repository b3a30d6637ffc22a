#include "ui/widgets/ManualTimerSource.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(ManualTimerSourceTest, FiresDueTimersInOrderAsTimeMovesOn)
{
    ManualTimerSource timers;
    QStringList fired;
    auto repeating = timers.repeating(1000ms, [&] { fired << QStringLiteral("tick@%1").arg(timers.now().count()); });
    auto once = timers.singleShot(1500ms, [&] { fired << QStringLiteral("once@%1").arg(timers.now().count()); });
    timers.advance(999ms);
    EXPECT_TRUE(fired.isEmpty());
    timers.advance(2001ms);
    EXPECT_EQ(fired, (QStringList{"tick@1000", "once@1500", "tick@2000", "tick@3000"}));
    EXPECT_EQ(timers.pendingCount(), 1) << "the single shot is spent";
}

TEST(ManualTimerSourceTest, ADestroyedHandleCancelsItsTimerEvenFromItsOwnCallback)
{
    ManualTimerSource timers;
    int ticks = 0;
    std::unique_ptr<TimerSource::Timer> timer;
    timer = timers.repeating(1000ms, [&] {
        if (++ticks == 2)
            timer.reset();
    });
    auto cancelled = timers.singleShot(500ms, [&] { ADD_FAILURE() << "a cancelled timer fired"; });
    cancelled.reset();
    timers.advance(10s);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(timers.pendingCount(), 0);
}

TEST(ManualTimerSourceTest, ATimerStartedByACallbackCountsFromThatMoment)
{
    ManualTimerSource timers;
    std::unique_ptr<TimerSource::Timer> second;
    QList<qint64> firedAt;
    auto first = timers.singleShot(100ms, [&] { second = timers.singleShot(100ms, [&] { firedAt << timers.now().count(); }); });
    timers.advance(150ms);
    EXPECT_TRUE(firedAt.isEmpty());
    timers.advance(50ms);
    EXPECT_EQ(firedAt, QList<qint64>{200});
}
