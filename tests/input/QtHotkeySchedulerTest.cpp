#include "input/hotkeys/QtHotkeyScheduler.h"
#include "tests/support/RunTask.h"

#include <QThread>

#include <gtest/gtest.h>

#include <thread>

TEST(QtHotkeySchedulerTest, RunsWorkOnTheMainThreadUnlessCancelled)
{
    QtHotkeyScheduler scheduler;
    QStringList ran;
    auto cancelled = scheduler.schedule(0, [&] { ran.append(QStringLiteral("cancelled")); });
    auto kept = scheduler.schedule(0.01, [&] { ran.append(QStringLiteral("kept")); });
    cancelled.reset();
    scheduler.post([&] { ran.append(QStringLiteral("posted")); });
    EXPECT_TRUE(ran.isEmpty()) << "nothing runs before the event loop does";
    ASSERT_TRUE(testsupport::waitFor([&] { return ran.contains(QStringLiteral("kept")); }));
    EXPECT_EQ(ran, QStringList({"posted", "kept"}));

    // Posted from another thread, the work still runs on the main thread.
    QThread *ranOn = nullptr;
    std::thread poster([&] { scheduler.post([&] { ranOn = QThread::currentThread(); }); });
    poster.join();
    ASSERT_TRUE(testsupport::waitFor([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, QThread::currentThread());
}
