#pragma once

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

// A task started now and left running while the test drives the clock, the signals and the
// event loop; the test then reads whether it ended and with what.
template<typename T>
class StartedTask
{
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    explicit StartedTask(QCoro::Task<T> task) { run(std::move(task), m_state); }

    bool done() const { return m_state->done; }
    const std::optional<Value> &value() const { return m_state->value; }
    std::exception_ptr error() const { return m_state->error; }

private:
    struct State
    {
        bool done = false;
        std::optional<Value> value;
        std::exception_ptr error;
    };

    static QCoro::Task<void> run(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                state->value.emplace();
            } else {
                state->value.emplace(co_await std::move(task));
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
