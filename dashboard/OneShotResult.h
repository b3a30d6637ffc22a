#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A value that arrives once, from whichever of several sources comes first (a result or a
// time-out, say), and that any number of coroutines may await. Copies share the value. Main
// thread only.
template<typename T>
class OneShotResult
{
    struct State
    {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    // Holds a plain pointer: the awaiting coroutine keeps a copy of the result, which keeps the
    // state alive.
    struct Awaiter
    {
        explicit Awaiter(State *state)
            : state(state)
        {
        }

        State *state;

        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        T await_resume() const { return *state->value; }
    };

    OneShotResult()
        : m_state(std::make_shared<State>())
    {
    }

    bool hasValue() const { return m_state->value.has_value(); }
    // The first value given is kept and wakes the waiters; later ones are ignored.
    void set(T value)
    {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        for (std::coroutine_handle<> waiter : std::exchange(m_state->waiters, {}))
            waiter.resume();
    }
    Awaiter operator co_await() const { return Awaiter(m_state.get()); }

private:
    std::shared_ptr<State> m_state;
};
