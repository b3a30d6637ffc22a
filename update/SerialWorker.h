#pragma once

#include "async/CancellationToken.h"
#include "async/ThreadWork.h"

#include <QCoroTask>

#include <concepts>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Runs jobs one after another, in the order they were posted, on a thread of its own that starts
// with the first job and then waits for more. Destroying it drops the jobs not yet begun and
// waits for the one under way, so that none runs afterwards: a long job reads a flag or a token
// of its own between its steps to end early. Made, fed and destroyed on the main thread, and held
// in a shared pointer by its owner, so that what outlives the owner can find it gone.
class SerialWorker
{
public:
    SerialWorker() = default;
    ~SerialWorker();
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    void post(std::function<void()> job);

    // Runs `work` on `worker` after the jobs posted before it, as async::runThrough() describes:
    // cancelling the token ends the wait at once, and a work that the worker drops at its
    // destruction, or that finds it gone, ends the wait with CancelledError. Holds no reference
    // to the worker while it waits.
    template<std::move_constructible Result>
    static QCoro::Task<Result> run(std::weak_ptr<SerialWorker> worker, std::function<Result()> work,
                                   async::CancellationToken token)
    {
        return async::runThrough(
            [worker = std::move(worker)](std::function<void()> job) {
                if (const std::shared_ptr<SerialWorker> alive = worker.lock())
                    alive->post(std::move(job));
            },
            std::move(work), std::move(token));
    }

private:
    void runJobs();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};
