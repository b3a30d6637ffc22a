#pragma once

#include <QPoint>
#include <QTest>
#include <QWindow>

#include <functional>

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

} // namespace testsupport
