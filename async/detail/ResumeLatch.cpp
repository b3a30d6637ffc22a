#include "async/detail/ResumeLatch.h"

#include "async/detail/MainThread.h"
#include "async/detail/PostedResumption.h"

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
    if (auto waiter = std::exchange(m_waiter, {}))
        m_posted = PostedResumption::post(waiter);
}

void ResumeLatch::resumePostedNow()
{
    assertOnMainThread("ResumeLatch::resumePostedNow");
    // Moved out first: the resumed coroutine may end, and this latch with its frame.
    if (const std::shared_ptr<PostedResumption> posted = std::move(m_posted))
        posted->resumeNow();
}

} // namespace async::detail
