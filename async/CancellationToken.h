#pragma once

#include "async/AsyncExport.h"

#include <QtGlobal>

#include <functional>
#include <memory>

namespace async {

namespace detail {
struct CancellationState;
}

enum class CancellationReason {
    None,
    Cancelled,
    TimedOut,
};

// Keeps a callback registered with a token; unregisters it when destroyed.
class VENDRAL_ASYNC_EXPORT CancellationRegistration
{
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, quint64 id);
    CancellationRegistration(CancellationRegistration &&other) noexcept;
    CancellationRegistration &operator=(CancellationRegistration &&other) noexcept;
    ~CancellationRegistration();

    void reset();

private:
    std::weak_ptr<detail::CancellationState> m_state;
    quint64 m_id = 0;
};

// The side of a cancellation that awaiting code sees: it can ask whether work should stop and be
// told when it should. A default-made token is never cancelled. Copies share one state.
//
// Cancellation belongs to the thread that runs the coroutines, the main thread: cancel() runs the
// callbacks synchronously and asserts that it is called there. Tokens may be read anywhere.
class VENDRAL_ASYNC_EXPORT CancellationToken
{
public:
    CancellationToken() = default;

    bool isCancelled() const;
    CancellationReason reason() const;

    // Throws CancelledError, or TimeoutError when a time-out did the cancelling.
    void throwIfCancelled() const;

    // Runs fn once when the token is cancelled, at once when it already is. The callback stays
    // registered as long as the returned registration lives.
    [[nodiscard]] CancellationRegistration onCancel(std::function<void()> fn) const;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state);

    std::shared_ptr<detail::CancellationState> m_state;
};

// The side that cancels. A source made from a parent token is cancelled with its parent, for
// the parent's reason.
class VENDRAL_ASYNC_EXPORT CancellationSource
{
public:
    CancellationSource();
    explicit CancellationSource(const CancellationToken &parent);

    CancellationToken token() const;
    bool isCancelled() const;

    void cancel(CancellationReason reason = CancellationReason::Cancelled);

    // Resumes at once, inside this call, the coroutines whose waits this source's cancellation
    // ended (through the sources made from its token too) and that the event loop has not resumed
    // yet; their resumption from the event loop then does nothing. A cancelled wait resumes from
    // the event loop, so that cancelling never runs the cancelled work inside the canceller: this
    // is for an end after which no event loop may run, whose caller is ready for that work to run
    // here. Before the cancellation, or once it is resumed, there is nothing to do. On the main
    // thread (asserted).
    void resumeCancelledNow();

private:
    std::shared_ptr<detail::CancellationState> m_state;
    std::shared_ptr<CancellationRegistration> m_parentLink;
};

} // namespace async
