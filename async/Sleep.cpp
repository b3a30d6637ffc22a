#include "async/Sleep.h"

#include "async/detail/ResumeLatch.h"

#include <QTimer>

#include <algorithm>

namespace async {

QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancellationToken token)
{
    token.throwIfCancelled();
    detail::ResumeLatch latch;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // Not inside the timer's signal: the timer goes with this frame once the sleep is over.
    QObject::connect(&timer, &QTimer::timeout, [&latch] { latch.openLater(); });
    const auto registration = token.onCancel([&timer, &latch] {
        timer.stop();
        latch.openLater();
    });
    // A Qt timer refuses a negative interval and would never fire: a wait already over ends at
    // the next turn of the event loop.
    timer.start(std::max(duration, std::chrono::milliseconds(0)));
    co_await latch.wait();
    token.throwIfCancelled();
}

} // namespace async
