#pragma once

#include "async/AsyncExport.h"
#include "async/CancellationToken.h"

#include <QCoroTask>

class QNetworkReply;

namespace async {

// Waits until `reply` has finished (or was destroyed). Cancelling the token aborts the reply and
// makes the wait throw CancelledError or TimeoutError; the caller still owns the reply, and may
// delete it as soon as the wait is over: the wait ends from the event loop, after the signal.
VENDRAL_ASYNC_EXPORT QCoro::Task<void> waitForReply(QNetworkReply *reply, CancellationToken token = {});

} // namespace async
