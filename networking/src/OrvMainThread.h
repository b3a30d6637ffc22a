#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <functional>

namespace orv::detail {

// The thread on which the manager's network objects live and its coroutines run.
inline bool isMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

// Runs `fn` at once on the main thread, or queues it there from another thread.
inline void runOnMainThread(std::function<void()> fn)
{
    if (isMainThread())
        fn();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

} // namespace orv::detail
