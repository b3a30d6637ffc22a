#include "async/CancellationToken.h"

#include "async/Error.h"
#include "async/detail/MainThread.h"
#include "async/detail/PostedResumption.h"

#include <QtGlobal>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace async {

namespace detail {

struct CancellationState
{
    std::mutex mutex;
    CancellationReason reason = CancellationReason::None;
    quint64 nextId = 1;
    std::map<quint64, std::function<void()>> callbacks;
    // The resumptions that the callbacks posted, for resumeCancelledNow(). Main thread only, as
    // cancelling is.
    PostedResumptions ended;

    void cancel(CancellationReason why)
    {
        std::map<quint64, std::function<void()>> toRun;
        {
            std::lock_guard lock(mutex);
            if (reason != CancellationReason::None)
                return;
            reason = why;
            toRun.swap(callbacks);
        }
        // Outside the lock: a callback may register, unregister or cancel other tokens.
        const PostedResumptionNote noting(ended);
        for (auto &[id, fn] : toRun)
            fn();
    }
};

} // namespace detail

CancellationRegistration::CancellationRegistration(std::weak_ptr<detail::CancellationState> state, quint64 id)
    : m_state(std::move(state))
    , m_id(id)
{
}

CancellationRegistration::CancellationRegistration(CancellationRegistration &&other) noexcept
    : m_state(std::move(other.m_state))
    , m_id(std::exchange(other.m_id, 0))
{
}

CancellationRegistration &CancellationRegistration::operator=(CancellationRegistration &&other) noexcept
{
    if (this != &other) {
        reset();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration()
{
    reset();
}

void CancellationRegistration::reset()
{
    if (auto state = m_state.lock(); state && m_id != 0) {
        std::lock_guard lock(state->mutex);
        state->callbacks.erase(m_id);
    }
    m_state.reset();
    m_id = 0;
}

CancellationToken::CancellationToken(std::shared_ptr<detail::CancellationState> state)
    : m_state(std::move(state))
{
}

bool CancellationToken::isCancelled() const
{
    return reason() != CancellationReason::None;
}

CancellationReason CancellationToken::reason() const
{
    if (!m_state)
        return CancellationReason::None;
    std::lock_guard lock(m_state->mutex);
    return m_state->reason;
}

void CancellationToken::throwIfCancelled() const
{
    switch (reason()) {
    case CancellationReason::None:
        return;
    case CancellationReason::Cancelled:
        throw CancelledError();
    case CancellationReason::TimedOut:
        throw TimeoutError();
    }
}

CancellationRegistration CancellationToken::onCancel(std::function<void()> fn) const
{
    if (!m_state)
        return {};
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->reason == CancellationReason::None) {
            const quint64 id = m_state->nextId++;
            m_state->callbacks.emplace(id, std::move(fn));
            return CancellationRegistration(m_state, id);
        }
    }
    fn();
    return {};
}

CancellationSource::CancellationSource()
    : m_state(std::make_shared<detail::CancellationState>())
{
}

CancellationSource::CancellationSource(const CancellationToken &parent)
    : CancellationSource()
{
    // The child takes the parent's reason, so that a time-out further out still reads as one
    // (a body under withTimeout inside another withTimeout). Weak both ways: the parent's state
    // keeps this callback, and the child's source keeps the registration.
    std::weak_ptr<detail::CancellationState> weak = m_state;
    std::weak_ptr<detail::CancellationState> from = parent.m_state;
    m_parentLink = std::make_shared<CancellationRegistration>(parent.onCancel([weak, from] {
        const auto state = weak.lock();
        const auto parentState = from.lock();
        if (state && parentState)
            state->cancel(CancellationToken(parentState).reason());
    }));
}

CancellationToken CancellationSource::token() const
{
    return CancellationToken(m_state);
}

bool CancellationSource::isCancelled() const
{
    return token().isCancelled();
}

void CancellationSource::cancel(CancellationReason reason)
{
    Q_ASSERT(reason != CancellationReason::None);
    // Its callbacks abort replies and sockets and resume coroutines, all of the main thread; a
    // caller elsewhere hops there first (OrvTaskCancelable does).
    detail::assertOnMainThread("CancellationSource::cancel");
    // Held here: a callback may destroy this source, and the state with it otherwise.
    const std::shared_ptr<detail::CancellationState> state = m_state;
    state->cancel(reason);
}

void CancellationSource::resumeCancelledNow()
{
    detail::assertOnMainThread("CancellationSource::resumeCancelledNow");
    // Taken first: a resumed coroutine may end, and this source with it.
    const detail::PostedResumptions ended = std::exchange(m_state->ended, {});
    for (const std::shared_ptr<detail::PostedResumption> &resumption : ended)
        resumption->resumeNow();
}

} // namespace async
