#include "async/ReplyWait.h"

#include "async/detail/ResumeLatch.h"

#include <QNetworkReply>
#include <QPointer>

namespace async {

QCoro::Task<void> waitForReply(QNetworkReply *reply, CancellationToken token)
{
    QPointer<QNetworkReply> guarded(reply);
    if (guarded && !guarded->isFinished()) {
        detail::ResumeLatch latch;
        // Aborting emits finished synchronously; resume later then, not inside the canceller.
        auto resume = [&latch, &token] { token.isCancelled() ? latch.openLater() : latch.open(); };
        const auto finished = QObject::connect(guarded, &QNetworkReply::finished, resume);
        const auto destroyed = QObject::connect(guarded, &QObject::destroyed, resume);
        const auto registration = token.onCancel([guarded, &latch] {
            if (guarded)
                guarded->abort();
            latch.openLater();
        });
        co_await latch.wait();
        QObject::disconnect(finished);
        QObject::disconnect(destroyed);
    }
    token.throwIfCancelled();
}

} // namespace async
