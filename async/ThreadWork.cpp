#include "async/ThreadWork.h"

#include "async/detail/ResumeLatch.h"

#include <QFutureWatcher>

namespace async {

QCoro::Task<void> waitForFinished(QFuture<void> future, CancellationToken token)
{
    token.throwIfCancelled();
    if (!future.isFinished()) {
        detail::ResumeLatch latch;
        QFutureWatcher<void> watcher;
        // From the event loop in both cases: the watcher ends with this frame, never inside its
        // own signal, and cancelling never runs the continuation inside the canceller.
        QObject::connect(&watcher, &QFutureWatcherBase::finished, [&latch] { latch.openLater(); });
        const auto registration = token.onCancel([&latch] { latch.openLater(); });
        watcher.setFuture(future);
        co_await latch.wait();
    }
    token.throwIfCancelled();
}

} // namespace async
