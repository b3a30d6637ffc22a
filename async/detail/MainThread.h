#pragma once

#include <QCoreApplication>
#include <QThread>

namespace async::detail {

// The coroutines of this facility run on the application's main thread: their latches resume
// through its event loop and the objects they wait on (replies, sockets, timers) live there.
// Checked where a caller from another thread would otherwise corrupt state silently.
inline void assertOnMainThread(const char *where)
{
    const QCoreApplication *application = QCoreApplication::instance();
    Q_ASSERT_X(!application || QThread::currentThread() == application->thread(), where,
               "must run on the application's main thread");
    Q_UNUSED(application);
    Q_UNUSED(where);
}

} // namespace async::detail
