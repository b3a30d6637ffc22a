#include "async/Sleep.h"

#include "async/detail/ResumeLatch.h"

#include <QTimer>

namespace async {

QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancellationToken token)
{
    token.throwIfCancelled();
    detail::ResumeLatch latch;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&latch] { latch.open(); });
    const auto registration = token.onCancel([&timer, &latch] {
        timer.stop();
        latch.openLater();
    });
    timer.start(duration);
    co_await latch.wait();
    token.throwIfCancelled();
}

} // namespace async
