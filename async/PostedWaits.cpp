#include "async/PostedWaits.h"

#include "async/detail/MainThread.h"
#include "async/detail/PostedResumption.h"

namespace async {

void resumePostedWaitsNow()
{
    detail::assertOnMainThread("resumePostedWaitsNow");
    detail::PostedResumption::resumeEveryPostedNow();
}

} // namespace async
