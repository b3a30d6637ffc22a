#pragma once

#include "async/CancellationToken.h"

#include <QCoroTask>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <concepts>
#include <functional>
#include <utility>

namespace async {

// Awaits `fn(args..., token)` with a token that is cancelled when `limit` runs out or `parent` is
// cancelled. When the limit runs out, the awaits inside `fn` throw TimeoutError, which reaches the
// caller; a cancelled parent gives CancelledError (TimeoutError when a limit further out ran out).
// The limit is cooperative: `fn` must pass its token to what it awaits.
//
// The function and its arguments are taken apart, by value, rather than as one capturing lambda:
// GCC 12 destroys a closure (or any aggregate) that is built inside a co_await expression twice,
// which corrupts whatever it captured. Arguments given here are copied from the caller's values
// instead. A lambda without captures is fine as `fn`.
template<typename Fn, typename... Args>
    requires std::invocable<Fn, Args..., CancellationToken>
auto withTimeout(std::chrono::milliseconds limit, CancellationToken parent, Fn fn, Args... args)
    -> std::invoke_result_t<Fn, Args..., CancellationToken>
{
    CancellationSource source(parent);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [source]() mutable { source.cancel(CancellationReason::TimedOut); });
    // A limit already past times out at the next turn of the event loop; a negative interval
    // would never fire.
    timer.start(std::max(limit, std::chrono::milliseconds(0)));
    co_return co_await std::invoke(fn, args..., source.token());
}

} // namespace async
