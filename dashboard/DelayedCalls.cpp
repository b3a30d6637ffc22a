#include "dashboard/DelayedCalls.h"

#include <QTimer>

EventLoopDelayedCalls &EventLoopDelayedCalls::shared()
{
    static EventLoopDelayedCalls calls;
    return calls;
}

void EventLoopDelayedCalls::after(std::chrono::milliseconds delay, QObject *context, std::function<void()> call)
{
    QTimer::singleShot(delay, context, std::move(call));
}
