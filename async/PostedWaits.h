#pragma once

#include "async/AsyncExport.h"

namespace async {

// For the program's end, once its event loop has run for the last time and the objects that
// awaited have gone: resumes at once every coroutine whose resumption an await of this facility
// posted to the event loop and that has not run (a cancelled wait's, above all), those posted
// meanwhile included. Without it they would stay suspended for good, with what their frames hold.
// A resumed coroutine touches only what it owns, as after any await. On the main thread
// (asserted), while the application object is there.
VENDRAL_ASYNC_EXPORT void resumePostedWaitsNow();

} // namespace async
