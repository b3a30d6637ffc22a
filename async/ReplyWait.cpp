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
        // Never inside the reply's own signals: the caller may delete the reply once the wait is
        // over, and Qt still uses it after emitting finished (an abort or a time-out finishes it
        // inside the aborting call).
        const auto resume = [&latch] { latch.openLater(); };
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
