#pragma once

#include "orv/OrvExport.h"

#include "async/CancellationToken.h"

#include <QCoroTask>

#include <functional>
#include <memory>

// Refreshes an expired access token once for all callers that need it: the first caller starts
// the refresh handler, callers arriving while it runs wait for the same run, and all are
// released together with its outcome. Three failed refreshes in a row block further attempts
// until a success or reset().
//
// The coroutines are awaited on the main thread. A waiting caller whose token is cancelled stops
// waiting at once with async::CancelledError; the refresh itself goes on for the others.
class ORV_EXPORT OrvTokenRefreshManager
{
public:
    // Obtains new tokens and stores them where the common-headers provider reads them. May be a
    // coroutine lambda (the manager keeps the function object alive while it runs). It must not
    // itself wait for handleTokenExpired() or refreshToken().
    using RefreshHandler = std::function<QCoro::Task<void>()>;

    static OrvTokenRefreshManager &shared();

    RefreshHandler refreshTokenHandler() const;
    void setRefreshTokenHandler(RefreshHandler handler);

    // True when the refresh it joined succeeded; otherwise throws OrvTokenRefreshError
    // (NoRefreshHandlerSet, MaxRetryExceeded, RefreshCancelled) or the handler's own error.
    QCoro::Task<bool> handleTokenExpired(async::CancellationToken token = {});
    // The same, for a refresh the application starts on its own; prints a line first.
    QCoro::Task<bool> refreshToken(async::CancellationToken token = {});
    // True when no refresh has succeeded yet or the last success is more than maxAge seconds ago.
    bool shouldRefreshToken(double maxAge) const;
    // Back to idle with no failures and no last refresh; waiting callers fail with
    // RefreshCancelled. A running handler is not stopped: its outcome still counts when it ends,
    // but it resolves nobody, and a refresh that a later caller starts runs alongside it and
    // stays in progress until it ends itself.
    void reset();

    // Forgets the handler too and returns to the state at process start. For tests only.
    static void resetSharedForTesting();

    ~OrvTokenRefreshManager();
    OrvTokenRefreshManager(const OrvTokenRefreshManager &) = delete;
    OrvTokenRefreshManager &operator=(const OrvTokenRefreshManager &) = delete;

    struct ORV_NO_EXPORT Private;

private:
    OrvTokenRefreshManager();
    QCoro::Task<bool> enqueueTokenRefresh(async::CancellationToken token);

    std::shared_ptr<Private> d;
};
