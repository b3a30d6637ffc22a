#include "app/IdleHeapRelease.h"

#include "tests/input/ManualHotkeyScheduler.h"

#include <gtest/gtest.h>

// The heap is trimmed once the program has been quiet for a while after work: more work puts the
// trim off, and one quiet spell trims once.
TEST(IdleHeapReleaseTest, TrimsOnceTheProgramIsQuietAfterWork)
{
    ManualHotkeyScheduler scheduler;
    int releases = 0;
    IdleHeapRelease release(scheduler, [&] { ++releases; });
    scheduler.advance(60);
    EXPECT_EQ(releases, 0) << "no work, nothing to give back";

    release.workDone();
    scheduler.advance(IdleHeapRelease::quietSeconds - 1);
    release.workDone();
    scheduler.advance(IdleHeapRelease::quietSeconds - 1);
    EXPECT_EQ(releases, 0);
    scheduler.advance(1);
    EXPECT_EQ(releases, 1);
    scheduler.advance(60);
    EXPECT_EQ(releases, 1);
}
