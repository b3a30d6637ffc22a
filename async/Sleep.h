#pragma once

#include "async/AsyncExport.h"
#include "async/CancellationToken.h"

#include <QCoroTask>

#include <chrono>

namespace async {

// Suspends for `duration` (a negative one counts as zero). Cancelling the token ends the sleep
// at once by throwing CancelledError (or TimeoutError when a time-out cancelled it).
VENDRAL_ASYNC_EXPORT QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancellationToken token = {});

} // namespace async
