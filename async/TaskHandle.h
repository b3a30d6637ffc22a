#pragma once

#include "async/CancellationToken.h"
#include "async/Error.h"
#include "async/detail/MainThread.h"

#include <QCoroTask>
#include <QDebug>

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace async {

namespace detail {

template<typename T>
struct TaskState
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    CancellationSource source;
    std::function<QCoro::Task<T>(CancellationToken)> body;
    bool finished = false;
    std::optional<Value> value;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;

    void logUnawaitedError() const;
    void finish()
    {
        finished = true;
        if (error && waiters.empty())
            logUnawaitedError();
        body = nullptr; // releases what the body captured
        for (auto waiter : std::exchange(waiters, {}))
            waiter.resume();
    }
};

template<typename T>
void TaskState<T>::logUnawaitedError() const
{
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        // The usual end of a cancelled task.
    } catch (const std::exception &e) {
        qWarning("Task ended with an error that nobody awaited: %s", e.what());
    } catch (...) {
        qWarning("Task ended with an unknown error that nobody awaited");
    }
}

template<typename T>
QCoro::Task<void> drive(std::shared_ptr<TaskState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await state->body(state->source.token());
            state->value.emplace();
        } else {
            state->value.emplace(co_await state->body(state->source.token()));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->finish();
}

// Holds a plain pointer: awaiters must stay trivially copyable, as GCC 12 may copy them and
// mis-destroy copies that own something. The awaiting frame keeps the state alive.
template<typename T>
struct FinishedAwaiter
{
    TaskState<T> *state;

    bool await_ready() const noexcept { return state->finished; }
    void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
    void await_resume() const noexcept {}
};

} // namespace detail

// Owns one long-lived task: starts it at once, lets its owner cancel it, and cancels it when the
// handle is destroyed or replaced. The body receives the token it must pass to what it awaits.
// A task that nobody awaits and that fails is logged, never rethrown into the event loop.
// A handle is made, cancelled, awaited and destroyed on the main thread (asserted).
template<typename T = void>
class TaskHandle
{
public:
    TaskHandle() = default;

    template<typename Body>
        requires std::invocable<Body, CancellationToken>
    explicit TaskHandle(Body body)
        : m_state(std::make_shared<detail::TaskState<T>>())
    {
        detail::assertOnMainThread("TaskHandle");
        m_state->body = std::move(body);
        detail::drive(m_state);
    }

    TaskHandle(TaskHandle &&other) noexcept = default;
    TaskHandle &operator=(TaskHandle &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_state = std::move(other.m_state);
        }
        return *this;
    }
    TaskHandle(const TaskHandle &) = delete;
    TaskHandle &operator=(const TaskHandle &) = delete;

    ~TaskHandle() { cancel(); }

    // Asks the task to stop; its pending await aborts what it waits on and throws.
    void cancel()
    {
        detail::assertOnMainThread("TaskHandle::cancel");
        if (m_state && !m_state->finished)
            m_state->source.cancel();
    }

    bool isActive() const { return m_state && !m_state->finished; }
    bool isCancelled() const { return m_state && m_state->source.isCancelled(); }

    // Waits for the task's end and gives its result, or rethrows its error (CancelledError when
    // it was cancelled).
    QCoro::Task<T> result() const
    {
        detail::assertOnMainThread("TaskHandle::result");
        auto state = m_state;
        if (!state)
            throw CancelledError();
        detail::FinishedAwaiter<T> finished{state.get()};
        co_await finished;
        if (state->error)
            std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) {
            // A copy for each waiter: QCoro's return_value moves from a non-const lvalue, which
            // would leave the stored value empty for the next one.
            T value = *state->value;
            co_return value;
        }
    }

private:
    std::shared_ptr<detail::TaskState<T>> m_state;
};

} // namespace async
