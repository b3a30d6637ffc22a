#include "async/ProcessWait.h"

#include "async/detail/ResumeLatch.h"

#include <QPointer>
#include <QProcess>

namespace async {

QCoro::Task<void> waitForProcess(QProcess *process, CancellationToken token)
{
    QPointer<QProcess> guarded(process);
    const auto ended = [guarded] { return !guarded || (guarded->state() == QProcess::NotRunning); };
    if (!ended()) {
        detail::ResumeLatch latch;
        // Never inside the process's own signals: the caller may delete it once the wait is over.
        const auto resume = [&latch] { latch.openLater(); };
        const QMetaObject::Connection connections[] = {
            QObject::connect(process, &QProcess::finished, resume),
            QObject::connect(process, &QProcess::errorOccurred,
                             [resume](QProcess::ProcessError error) {
                                 if (error == QProcess::FailedToStart)
                                     resume();
                             }),
            QObject::connect(process, &QObject::destroyed, resume),
        };
        const auto registration = token.onCancel([guarded, &latch] {
            if (guarded)
                guarded->kill();
            latch.openLater();
        });
        co_await latch.wait();
        for (const auto &connection : connections)
            QObject::disconnect(connection);
    }
    token.throwIfCancelled();
}

} // namespace async
