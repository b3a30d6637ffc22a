#pragma once

#include "async/CancellationToken.h"

#include <QCoroTask>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <concepts>
#include <utility>

namespace async {

// Runs `body` with a token that is cancelled when `limit` runs out or `parent` is cancelled.
// When the limit runs out, the awaits inside `body` throw TimeoutError, which reaches the caller;
// a cancelled parent gives CancelledError (TimeoutError when a limit further out ran out). The
// limit is cooperative: `body` must pass its token to what it awaits.
template<typename Body>
    requires std::invocable<Body, CancellationToken>
auto withTimeout(std::chrono::milliseconds limit, CancellationToken parent, Body body)
    -> std::invoke_result_t<Body, CancellationToken>
{
    CancellationSource source(parent);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [source]() mutable {
        source.cancel(CancellationReason::TimedOut);
    });
    // A limit already past times out at the next turn of the event loop; a negative interval
    // would never fire.
    timer.start(std::max(limit, std::chrono::milliseconds(0)));
    co_return co_await body(source.token());
}

} // namespace async
