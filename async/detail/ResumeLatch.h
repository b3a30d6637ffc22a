#pragma once

#include "async/AsyncExport.h"

#include <coroutine>
#include <memory>

namespace async::detail {

class PostedResumption;

// Suspends a coroutine (`co_await latch.wait()`) until open() is called once. Lives in the
// awaiting coroutine's frame; everything that may open it must be disconnected before the frame
// moves on. Not copyable: the awaiter refers to it, as the compiler may copy awaiters.
// Waited on and opened on the main thread only (asserted): openLater() resumes through the main
// thread's event loop.
class VENDRAL_ASYNC_EXPORT ResumeLatch
{
public:
    ResumeLatch() = default;
    ResumeLatch(const ResumeLatch &) = delete;
    ResumeLatch &operator=(const ResumeLatch &) = delete;

    struct Awaiter
    {
        ResumeLatch *latch;
        bool await_ready() const noexcept { return latch->m_open; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { latch->suspend(handle); }
        void await_resume() const noexcept {}
    };

    Awaiter wait() { return Awaiter{this}; }

    // Resumes the waiting coroutine at once, inside the caller.
    void open();

    // Resumes the waiting coroutine from the event loop. Used when the caller is a cancel(), so
    // that cancelling never runs the cancelled work's continuation inside the canceller (that
    // cancellation can still resume it sooner: CancellationSource::resumeCancelledNow()), and when
    // the caller is a signal of the object waited on: the continuation may delete the object,
    // which Qt forbids inside its own signal, as the code that emitted it still runs afterwards.
    void openLater();

    // Resumes at once, inside the caller, the coroutine whose resumption openLater() posted and
    // the event loop has not run yet; the posted resumption then does nothing. For an end after
    // which no event loop may run again.
    void resumePostedNow();

private:
    void suspend(std::coroutine_handle<> handle) noexcept;

    bool m_open = false;
    std::coroutine_handle<> m_waiter;
    std::shared_ptr<PostedResumption> m_posted;
};

} // namespace async::detail
