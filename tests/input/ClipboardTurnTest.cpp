#include "input/context/ClipboardTurn.h"

#include "platform/ClipboardGuard.h"
#include "platform/testing/InMemoryPasteboard.h"
#include "tests/support/RunTask.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The clipboard returned, taken and returned again before the waiting copy or paste had its turn:
// the wait resumes once, and the later return finds nothing left to resume.
TEST(ClipboardTurnTest, AWaitResumesOnceHoweverOftenTheClipboardIsReturnedMeanwhile)
{
    InMemoryPasteboard pasteboard;
    ClipboardGuard &guard = pasteboard.guard();
    ClipboardGuard::Loan first = guard.borrow();
    QCoro::Task<bool> turn = waitForClipboardTurn(&guard);
    EXPECT_FALSE(turn.isReady());

    first.giveBack();
    guard.borrow().giveBack();

    EXPECT_TRUE(testsupport::runTask(std::move(turn)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(guard.isLent());
}

TEST(ClipboardTurnTest, AFreeClipboardIsTakenAtOnce)
{
    InMemoryPasteboard pasteboard;
    QCoro::Task<bool> turn = waitForClipboardTurn(&pasteboard.guard());
    EXPECT_TRUE(turn.isReady());
    EXPECT_TRUE(testsupport::runTask(std::move(turn)));
}
