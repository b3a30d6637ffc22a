#include "orv/OrvTokenRefreshManager.h"

#include "OrvPrint.h"
#include "orv/OrvNetworkError.h"
#include "orv/OrvTokenRefreshError.h"

#include "async/Error.h"
#include "async/detail/ResumeLatch.h"

#include <QDateTime>

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

using orv::detail::print;

namespace {

// One suspended caller. It is resumed exactly once: whoever takes it out of its run's waiting
// list (the end of that run, reset(), or its own cancellation) resumes it.
struct Waiter
{
    async::detail::ResumeLatch latch;
    std::exception_ptr error;
};

using Waiters = std::deque<std::shared_ptr<Waiter>>;

// One call of the refresh handler and the callers waiting for its outcome. A reset() detaches
// the running run from the manager without stopping it: when it ends it resolves only the
// callers that joined it, never those of a run started after the reset.
struct Run
{
    Waiters waiters;
};

} // namespace

// Every field but the handler is touched only under `lock`, so deciding to start or join a
// refresh and taking over a run's waiting list are atomic. No callback runs under the lock.
struct OrvTokenRefreshManager::Private
{
    mutable std::mutex lock;
    RefreshHandler handler;
    std::shared_ptr<Run> currentRun; // set while a refresh is running
    std::optional<QDateTime> lastRefreshTime;
    qint64 refreshFailureCount = 0;
    const qint64 maxRefreshFailureCount = 3;

    // Detaches the current run, if any, and takes its waiters.
    Waiters takeCurrentRun()
    {
        const std::shared_ptr<Run> run = std::exchange(currentRun, nullptr);
        return run ? std::exchange(run->waiters, {}) : Waiters();
    }

    bool removeWaiter(Run &run, const std::shared_ptr<Waiter> &waiter)
    {
        std::lock_guard guard(lock);
        const auto found = std::find(run.waiters.begin(), run.waiters.end(), waiter);
        if (found == run.waiters.end())
            return false;
        run.waiters.erase(found);
        return true;
    }
};

namespace {

// Resumed from the event loop, so that a caller never runs inside the code that released it.
void resumeAll(const Waiters &waiters, const std::exception_ptr &error)
{
    for (const auto &waiter : waiters) {
        waiter->error = error;
        waiter->latch.openLater();
    }
}

QCoro::Task<void> performTokenRefreshAndNotify(std::shared_ptr<OrvTokenRefreshManager::Private> d, std::shared_ptr<Run> run)
{
    print(QStringLiteral("🔄 [TokenRefreshManager] 执行 Token 刷新..."));
    OrvTokenRefreshManager::RefreshHandler handler;
    {
        std::lock_guard guard(d->lock);
        handler = d->handler;
    }
    std::exception_ptr failure;
    if (handler) {
        try {
            co_await handler();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    Waiters waiters;
    {
        std::lock_guard guard(d->lock);
        if (failure) {
            ++d->refreshFailureCount;
        } else {
            d->lastRefreshTime = QDateTime::currentDateTimeUtc();
            d->refreshFailureCount = 0;
        }
        if (d->currentRun == run)
            d->currentRun.reset();
        waiters = std::exchange(run->waiters, {});
    }
    resumeAll(waiters, failure);
    if (failure)
        print(QStringLiteral("❌ [TokenRefreshManager] Token 刷新失败: ") + OrvNetworkError::describe(failure));
    else
        print(QStringLiteral("✅ [TokenRefreshManager] Token 刷新成功"));
}

} // namespace

OrvTokenRefreshManager::OrvTokenRefreshManager()
    : d(std::make_shared<Private>())
{
}

OrvTokenRefreshManager::~OrvTokenRefreshManager() = default;

OrvTokenRefreshManager &OrvTokenRefreshManager::shared()
{
    static OrvTokenRefreshManager instance;
    return instance;
}

void OrvTokenRefreshManager::resetSharedForTesting()
{
    OrvTokenRefreshManager &manager = shared();
    Waiters waiters;
    {
        std::lock_guard guard(manager.d->lock);
        waiters = manager.d->takeCurrentRun();
    }
    resumeAll(waiters, std::make_exception_ptr(OrvTokenRefreshError::refreshCancelled()));
    // A refresh still running finishes on the old state and touches nothing of the new one.
    manager.d = std::make_shared<Private>();
}

OrvTokenRefreshManager::RefreshHandler OrvTokenRefreshManager::refreshTokenHandler() const
{
    std::lock_guard guard(d->lock);
    return d->handler;
}

void OrvTokenRefreshManager::setRefreshTokenHandler(RefreshHandler handler)
{
    std::lock_guard guard(d->lock);
    d->handler = std::move(handler);
}

QCoro::Task<bool> OrvTokenRefreshManager::handleTokenExpired(async::CancellationToken token)
{
    if (!refreshTokenHandler())
        throw OrvTokenRefreshError::noRefreshHandlerSet();
    co_return co_await enqueueTokenRefresh(std::move(token));
}

QCoro::Task<bool> OrvTokenRefreshManager::refreshToken(async::CancellationToken token)
{
    if (!refreshTokenHandler())
        throw OrvTokenRefreshError::noRefreshHandlerSet();
    print(QStringLiteral("🔐 [TokenRefreshManager] 手动触发 Token 刷新..."));
    co_return co_await enqueueTokenRefresh(std::move(token));
}

QCoro::Task<bool> OrvTokenRefreshManager::enqueueTokenRefresh(async::CancellationToken token)
{
    const std::shared_ptr<Private> state = d;
    token.throwIfCancelled();
    auto waiter = std::make_shared<Waiter>();
    std::shared_ptr<Run> run;
    bool start = false;
    {
        std::lock_guard guard(state->lock);
        if (state->refreshFailureCount >= state->maxRefreshFailureCount)
            throw OrvTokenRefreshError::maxRetryExceeded();
        if (!state->currentRun) {
            state->currentRun = std::make_shared<Run>();
            start = true;
        } else {
            print(QStringLiteral("🔐 [TokenRefreshManager] Token 正在刷新中，等待完成..."));
        }
        run = state->currentRun;
        run->waiters.push_back(waiter);
    }
    const auto registration = token.onCancel([weakState = std::weak_ptr<Private>(state), weakRun = std::weak_ptr<Run>(run),
                                              weakWaiter = std::weak_ptr<Waiter>(waiter)] {
        const auto waiting = weakWaiter.lock();
        const auto owner = weakState.lock();
        const auto joined = weakRun.lock();
        if (waiting && owner && joined && owner->removeWaiter(*joined, waiting)) {
            waiting->error = std::make_exception_ptr(async::CancelledError());
            waiting->latch.openLater();
        }
    });
    if (start)
        performTokenRefreshAndNotify(state, run);
    co_await waiter->latch.wait();
    if (waiter->error)
        std::rethrow_exception(waiter->error);
    co_return true;
}

bool OrvTokenRefreshManager::shouldRefreshToken(double maxAge) const
{
    std::lock_guard guard(d->lock);
    if (!d->lastRefreshTime)
        return true;
    const double elapsed = double(d->lastRefreshTime->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
    return elapsed > maxAge;
}

void OrvTokenRefreshManager::reset()
{
    Waiters waiters;
    {
        std::lock_guard guard(d->lock);
        d->refreshFailureCount = 0;
        d->lastRefreshTime.reset();
        waiters = d->takeCurrentRun();
    }
    resumeAll(waiters, std::make_exception_ptr(OrvTokenRefreshError::refreshCancelled()));
    print(QStringLiteral("🔐 [TokenRefreshManager] 刷新状态已重置"));
}
