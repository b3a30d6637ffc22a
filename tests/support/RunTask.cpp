#include "tests/support/RunTask.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace testsupport {

namespace detail {

void Runner::waitUntilDone(std::chrono::milliseconds limit)
{
    if (done)
        return;
    QEventLoop loop;
    m_loop = &loop;
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    m_loop = nullptr;
    if (!done) {
        std::fprintf(stderr, "test watchdog: a task did not end within %lld ms\n", static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::abort();
    }
}

void Runner::stop()
{
    done = true;
    if (m_loop)
        m_loop->quit();
}

} // namespace detail

bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    return QTest::qWaitFor(condition, int(limit.count()));
}

void flushPostedEvents()
{
    // A deferred delete posted from inside an event handler waits for the loop level to drop;
    // sendPostedEvents with DeferredDelete runs those too.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace testsupport
