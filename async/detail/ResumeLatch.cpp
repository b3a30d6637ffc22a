#include "async/detail/ResumeLatch.h"

#include "async/detail/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace async::detail {

void ResumeLatch::suspend(std::coroutine_handle<> handle) noexcept
{
    assertOnMainThread("ResumeLatch::wait");
    m_waiter = handle;
}

void ResumeLatch::open()
{
    assertOnMainThread("ResumeLatch::open");
    if (m_open)
        return;
    m_open = true;
    if (auto waiter = std::exchange(m_waiter, {}))
        waiter.resume();
}

void ResumeLatch::openLater()
{
    assertOnMainThread("ResumeLatch::openLater");
    if (m_open)
        return;
    m_open = true;
    if (auto waiter = std::exchange(m_waiter, {})) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

} // namespace async::detail
