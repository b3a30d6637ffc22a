#include "services/CancelledCall.h"

#include "orv/OrvNetworkError.h"

#include "async/Error.h"

bool isCancelledCall(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const async::CancelledError &) {
        return true;
    } catch (const OrvNetworkError &failure) {
        return failure.isCancellation();
    } catch (...) {
        return false;
    }
}
