#pragma once

#include <QPoint>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testsupport {

// The two ways a user clicks a button twice at once: a double click, which QTest delivers inside
// one call, and two clicks in a row, between which the event loop runs and what the first click
// brought may already stand under the pointer.
struct DoubleClickGesture
{
    const char *name;
    std::function<void(QWindow *, QPoint)> click;
};

inline const DoubleClickGesture doubleClickGestures[] = {
    {"double click", [](QWindow *window, QPoint at) { QTest::mouseDClick(window, Qt::LeftButton, {}, at); }},
    {"two clicks",
     [](QWindow *window, QPoint at) {
         QTest::mouseClick(window, Qt::LeftButton, {}, at);
         QTest::mouseClick(window, Qt::LeftButton, {}, at);
     }},
};

// Runs `check(gesture, animated)` for each gesture, on a view that animates its changes and on one
// that shows them at once, under a trace that names the gesture, `target` and the pace; stops at
// the first fatal failure.
template<typename Check>
void forEachGestureAndPace(const char *target, Check check)
{
    for (const DoubleClickGesture &gesture : doubleClickGestures) {
        for (const bool animated : {true, false}) {
            SCOPED_TRACE(std::string(gesture.name) + " on " + target + (animated ? ", animated" : ", shown at once"));
            check(gesture, animated);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

} // namespace testsupport
