#pragma once

#include "tests/support/WaitLimit.h"

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class QEventLoop;

namespace testsupport {

namespace detail {
// Runs an event loop until *done (set by the captured task, which then calls stop()) or until
// `limit` passes, which stops the program.
class Runner
{
public:
    void waitUntilDone(std::chrono::milliseconds limit);
    void stop();
    bool done = false;

private:
    QEventLoop *m_loop = nullptr;
};

template<typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::optional<T> *value, std::exception_ptr *error, Runner *runner)
{
    try {
        value->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    runner->stop();
}

inline QCoro::Task<void> capture(QCoro::Task<void> task, std::exception_ptr *error, Runner *runner)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    runner->stop();
}
} // namespace detail

// Runs the event loop until `task` ends and gives its result or rethrows its error. A task that
// has not ended after `limit` stops the test program with a message instead of hanging CI.
template<typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = waitLimit)
{
    detail::Runner runner;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        detail::capture(std::move(task), &error, &runner);
        runner.waitUntilDone(limit);
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        detail::capture(std::move(task), &value, &error, &runner);
        runner.waitUntilDone(limit);
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}

// Runs the event loop until `condition` holds (true) or `limit` passes (false). Tests wait on
// the condition that ends them, never for a fixed time: a loaded machine stretches any guess.
[[nodiscard]] bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit = waitLimit);

// Delivers the events already posted, deferred deletes included, without waiting for anything:
// what a test released (replies, sockets, sessions) is gone when this returns.
void flushPostedEvents();

} // namespace testsupport
