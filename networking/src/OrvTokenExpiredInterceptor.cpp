#include "orv/OrvTokenExpiredInterceptor.h"

#include "OrvPrint.h"
#include "orv/OrvNetworkError.h"

using orv::detail::print;

struct OrvTokenExpiredInterceptor::Private
{
    Handler tokenRefreshHandler;
    Detector tokenExpiredDetector;
};

namespace {

QCoro::Task<void> refreshToken(OrvTokenExpiredInterceptor::Handler handler, OrvResponseInterceptor::RetryCompletion completion)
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
        print(QStringLiteral("❌ [OrvNetwork] Token刷新失败: ") + OrvNetworkError::describe(failure));
        completion(failure);
        co_return;
    }
    print(QStringLiteral("🔐 [OrvNetwork] Token刷新成功"));
    completion(nullptr);
}

} // namespace

OrvTokenExpiredInterceptor::OrvTokenExpiredInterceptor(Handler tokenRefreshHandler, Detector tokenExpiredDetector)
    : d(std::make_shared<const Private>(Private{std::move(tokenRefreshHandler), std::move(tokenExpiredDetector)}))
{
}

OrvTokenExpiredInterceptor::~OrvTokenExpiredInterceptor() = default;

QCoro::Task<OrvInterceptResult> OrvTokenExpiredInterceptor::intercept(std::optional<QByteArray> data,
                                                                      std::optional<OrvHTTPResponse> response,
                                                                      std::exception_ptr error,
                                                                      std::shared_ptr<const OrvNetworkRequest> request)
{
    if (!request->requiresCommonHeaders() || error || !d->tokenExpiredDetector || !d->tokenExpiredDetector(data, response))
        co_return OrvInterceptResult::proceed();
    print(QStringLiteral("🔐 [OrvNetwork] 检测到Token过期，准备刷新"));
    co_return OrvInterceptResult::retry(0.1);
}

void OrvTokenExpiredInterceptor::handleRetry(std::shared_ptr<const OrvNetworkRequest>, std::optional<QByteArray>,
                                             RetryCompletion completion)
{
    refreshToken(d->tokenRefreshHandler, std::move(completion));
}
