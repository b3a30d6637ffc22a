#include "tests/dashboard/ManualDelayedCalls.h"

#include "dashboard/ScrollActivityStore.h"
#include "dashboard/SidebarPoints.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace std::chrono_literals;

TEST(SidebarAndScrollTest, ThePointsEntryFollowsTheEarnedWallet)
{
    const auto wallet = [](const char *name, qint64 balance, qint64 pending) {
        return FissionWallet{QString::fromLatin1(name), QString::fromLatin1(name), balance, pending, std::nullopt};
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct
    {
        QList<FissionWallet> wallets;
        std::optional<QString> text;
    } cases[] = {
        {{}, std::nullopt},
        {{wallet("bonus", 50, 0)}, std::nullopt},
        {{wallet("Earned", 0, 25)}, QStringLiteral("25")},
        {{wallet("EARNED", 1234, 25)}, QStringLiteral("1,234")},
        {{wallet("earned", 0, 0)}, std::nullopt},
        {{wallet("earned", -3, 0)}, std::nullopt},
        // The first earned wallet decides.
        {{wallet("earned", 0, 0), wallet("earned", 9, 0)}, std::nullopt},
    };
    for (const auto &example : cases)
        EXPECT_EQ(sidebarpoints::pointsText(example.wallets, english), example.text);
}

TEST(SidebarAndScrollTest, AScrollBurstStartsOnceAndEndsAfterItsLastStep)
{
    ManualDelayedCalls clock;
    double uptime = 100;
    ScrollActivityStore store(clock, [&uptime] { return uptime; });
    QSignalSpy changes(&store, &ScrollActivityStore::isScrollingChanged);
    store.setLastMouseMoveUptime(99);
    store.noteScrollActivity();
    EXPECT_FALSE(store.isScrolling());
    clock.advance(0ms);
    EXPECT_TRUE(store.isScrolling());
    for (int step = 0; step < 9; ++step) {
        clock.advance(10ms);
        uptime += 0.01;
        store.noteScrollActivity();
    }
    clock.advance(179ms);
    EXPECT_TRUE(store.isScrolling());
    EXPECT_FALSE(store.acceptsHover());
    clock.advance(1ms);
    EXPECT_FALSE(store.isScrolling());
    EXPECT_EQ(changes.count(), 2);
    // A hover after the scroll counts only once the pointer has moved.
    EXPECT_FALSE(store.acceptsHover());
    store.setLastMouseMoveUptime(uptime + 1);
    EXPECT_TRUE(store.acceptsHover());
}
