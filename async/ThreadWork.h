#pragma once

#include "async/AsyncExport.h"
#include "async/CancellationToken.h"
#include "async/Error.h"

#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace async {

// Waits until `future` has finished. Cancelling the token ends the wait at once with
// CancelledError (TimeoutError when a time-out cancelled it); what computes the future goes on.
VENDRAL_ASYNC_EXPORT QCoro::Task<void> waitForFinished(QFuture<void> future, CancellationToken token = {});

// Runs `work` on a thread that `start` provides and gives its result or throws what it threw.
// `start` receives the job that runs `work`: it runs it once on a thread other than the main
// thread, or drops it unrun (a worker that is going away, say), which ends the wait with
// CancelledError. It is called before the first suspension, so it may use what the caller holds
// at the call. The work cannot be interrupted: cancelling the token ends the wait at once with
// CancelledError or TimeoutError, and the work runs to its end by itself, its result dropped (a
// long work may read the token between its steps to end early). So `work` owns all it uses
// (copies, shared pointers), never an object of its caller. The result is handed over under a
// mutex, which ThreadSanitizer sees; the future only says that it is there.
//
// Make `work` before the co_await rather than inside its expression: GCC 12 destroys a closure
// built there twice (see withTimeout).
template<std::move_constructible Result>
QCoro::Task<Result> runThrough(std::function<void(std::function<void()>)> start, std::function<Result()> work,
                               CancellationToken token = {})
{
    struct Outcome
    {
        std::mutex mutex;
        std::optional<Result> result;
        std::exception_ptr failure;
    };
    token.throwIfCancelled();
    auto outcome = std::make_shared<Outcome>();
    // Held by the job alone: a job dropped unrun takes it along, which finishes the future.
    auto done = std::make_shared<QPromise<void>>();
    QFuture<void> finished = done->future();
    done->start();
    start([outcome, done = std::move(done), work = std::move(work)]() mutable {
        {
            std::optional<Result> result;
            std::exception_ptr failure;
            try {
                result.emplace(work());
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard lock(outcome->mutex);
            outcome->result = std::move(result);
            outcome->failure = std::move(failure);
        }
        // What the work made, an error included, is freed by the waiting side alone, which may
        // still be reading it: an error's text is shared by reference counts that
        // ThreadSanitizer does not see.
        outcome.reset();
        done->finish();
    });
    co_await waitForFinished(std::move(finished), token);
    const std::lock_guard lock(outcome->mutex);
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    if (!outcome->result)
        throw CancelledError();
    co_return std::move(*outcome->result);
}

// Runs `work` as runThrough() does, on a thread of its own, so that the main thread stays free.
template<std::move_constructible Result>
QCoro::Task<Result> runOnOwnThread(std::function<Result()> work, CancellationToken token = {})
{
    return runThrough([](std::function<void()> job) { std::thread(std::move(job)).detach(); }, std::move(work), std::move(token));
}

} // namespace async
