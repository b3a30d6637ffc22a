#include "orv/OrvCancelable.h"

#include <QCoreApplication>
#include <QThread>

OrvCancelable::~OrvCancelable() = default;

OrvTaskCancelable::OrvTaskCancelable(async::CancellationSource task)
    : m_task(std::move(task))
{
}

OrvTaskCancelable::~OrvTaskCancelable() = default;

void OrvTaskCancelable::cancel()
{
    // Cancelling aborts network replies, which live on the main thread.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        m_task.cancel();
        return;
    }
    QMetaObject::invokeMethod(
        application, [task = m_task]() mutable { task.cancel(); }, Qt::QueuedConnection);
}
