#pragma once

#include "async/AsyncExport.h"
#include "async/CancellationToken.h"

#include <QCoroTask>

class QProcess;

namespace async {

// Waits until the started `process` has finished or has failed to start. Cancelling the token
// kills the process and makes the wait throw CancelledError or TimeoutError; the caller still
// owns the process, and may delete it as soon as the wait is over: the wait ends from the event
// loop, after the signal.
VENDRAL_ASYNC_EXPORT QCoro::Task<void> waitForProcess(QProcess *process, CancellationToken token = {});

} // namespace async
