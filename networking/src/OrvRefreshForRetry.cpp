#include "OrvRefreshForRetry.h"

#include "OrvPrint.h"
#include "orv/OrvNetworkError.h"

namespace orv::detail {

QCoro::Task<void> refreshForRetry(std::function<QCoro::Task<void>()> handler, OrvResponseInterceptor::RetryCompletion completion,
                                  QString successLine, QString failurePrefix)
{
    std::exception_ptr failure;
    if (handler) {
        try {
            co_await handler();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        print(failurePrefix + OrvNetworkError::describe(failure));
        completion(failure);
        co_return;
    }
    print(successLine);
    completion(nullptr);
}

} // namespace orv::detail
