#include "services/AppBusinessStatusInterceptor.h"

#include "services/AppDomainKey.h"
#include "services/HTTPAPIRequest.h"

AppBusinessStatusInterceptor::AppBusinessStatusInterceptor(std::shared_ptr<OrvBusinessStatusInterceptor> statusInterceptor)
    : m_statusInterceptor(std::move(statusInterceptor))
{
}

QCoro::Task<OrvInterceptResult> AppBusinessStatusInterceptor::intercept(std::optional<QByteArray> data,
                                                                        std::optional<OrvHTTPResponse> response,
                                                                        std::exception_ptr error,
                                                                        std::shared_ptr<const OrvNetworkRequest> request)
{
    if (const auto *apiRequest = dynamic_cast<const HTTPAPIRequest *>(request.get());
        apiRequest && !apiRequest->handlesSessionExpiry())
        co_return OrvInterceptResult::proceed();
    const std::shared_ptr<OrvBusinessStatusInterceptor> statusInterceptor = m_statusInterceptor;
    const OrvInterceptResult verdict = co_await statusInterceptor->intercept(std::move(data), std::move(response),
                                                                             std::move(error), request);
    // Only the access-token code asks for a repetition.
    if (verdict.kind() == OrvInterceptResult::Kind::Retry && isTokenRefreshRequest(*request))
        co_return OrvInterceptResult::proceed();
    co_return verdict;
}

void AppBusinessStatusInterceptor::handleRetry(std::shared_ptr<const OrvNetworkRequest> request,
                                               std::optional<QByteArray> originalData, RetryCompletion completion)
{
    m_statusInterceptor->handleRetry(std::move(request), std::move(originalData), std::move(completion));
}

bool AppBusinessStatusInterceptor::isTokenRefreshRequest(const OrvNetworkRequest &request)
{
    return request.domainKey() == AppDomainKey::userApiKey && request.path().section(QLatin1Char('?'), 0, 0) == tokenRefreshPath;
}
