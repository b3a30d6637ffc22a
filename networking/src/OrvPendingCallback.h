#pragma once

#include "OrvMainThread.h"

#include "async/CancellationToken.h"
#include "async/detail/ResumeLatch.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orv::detail {

// Awaits a completion callback: `co_await pending->wait()` after handing completion() to code
// that calls it once, from any thread, now or later. A completion from another thread resumes
// the awaiting coroutine on the main thread; a second call is ignored.
template<typename T>
class PendingCallback
{
public:
    static std::shared_ptr<PendingCallback> make() { return std::make_shared<PendingCallback>(); }

    std::function<void(T)> completion(const std::shared_ptr<PendingCallback> &self)
    {
        return [self](T value) {
            if (isMainThread())
                self->deliver(std::move(value));
            else
                runOnMainThread([self, value = std::move(value)]() mutable { self->deliver(std::move(value)); });
        };
    }

    async::detail::ResumeLatch::Awaiter wait() { return m_latch.wait(); }

    // Ends the wait when `token` is cancelled, as a cancelled wait ends: from the event loop, or at
    // once when the cancellation resumes what it ended. The value is then absent unless it came
    // meanwhile; what the code that was handed the completion does is left to it.
    [[nodiscard]] async::CancellationRegistration endWaitOnCancel(const async::CancellationToken &token)
    {
        return token.onCancel([this] { m_latch.openLater(); });
    }

    // The value, once the wait has ended; absent when a cancellation ended it first.
    std::optional<T> take() { return std::move(m_value); }

private:
    void deliver(T value)
    {
        if (m_value)
            return;
        m_value.emplace(std::move(value));
        m_latch.open();
    }

    std::optional<T> m_value;
    async::detail::ResumeLatch m_latch;
};

} // namespace orv::detail
