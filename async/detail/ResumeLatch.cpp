#include "async/detail/ResumeLatch.h"

#include "async/detail/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>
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
        m_posted = std::make_shared<std::coroutine_handle<>>(waiter);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [posted = m_posted] {
                if (auto taken = std::exchange(*posted, {}))
                    taken.resume();
            },
            Qt::QueuedConnection);
    }
}

void ResumeLatch::resumePostedNow()
{
    assertOnMainThread("ResumeLatch::resumePostedNow");
    // Moved out first: the resumed coroutine may end, and this latch with its frame.
    const std::shared_ptr<std::coroutine_handle<>> posted = std::move(m_posted);
    if (!posted)
        return;
    if (auto taken = std::exchange(*posted, {}))
        taken.resume();
}

} // namespace async::detail
