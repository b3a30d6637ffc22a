#pragma once

#include <exception>

// Whether a call of the service ended because it was given up rather than because it failed: its
// cancellation token was cancelled (async::CancelledError), or the networking library ended it
// cancelled (OrvNetworkError::isCancellation()), as it does with every call still in flight when
// the program quits. Such an end is no failure: the clients let it pass unchanged rather than
// turning it into an error of their own, and nobody logs it or keeps it as a failure. A null
// error (no failure at all) is no cancelled call either.
bool isCancelledCall(const std::exception_ptr &error);
