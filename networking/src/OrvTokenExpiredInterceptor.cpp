#include "orv/OrvTokenExpiredInterceptor.h"

#include "OrvPrint.h"
#include "OrvRefreshForRetry.h"
#include "orv/OrvNetworkError.h"

using orv::detail::print;

struct OrvTokenExpiredInterceptor::Private
{
    Handler tokenRefreshHandler;
    Detector tokenExpiredDetector;
};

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
    orv::detail::refreshForRetry(d->tokenRefreshHandler, std::move(completion), QStringLiteral("🔐 [OrvNetwork] Token刷新成功"),
                                 QStringLiteral("❌ [OrvNetwork] Token刷新失败: "));
}
