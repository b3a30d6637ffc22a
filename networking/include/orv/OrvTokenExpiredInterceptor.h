#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvResponseInterceptor.h"

#include <functional>
#include <memory>

// A response interceptor for services that signal an expired token in their own way: the
// detector decides, the refresh handler runs before the one repetition.
class ORV_EXPORT OrvTokenExpiredInterceptor : public OrvResponseInterceptor
{
public:
    using Handler = std::function<QCoro::Task<void>()>;
    using Detector = std::function<bool(const std::optional<QByteArray> &data, const std::optional<OrvHTTPResponse> &response)>;

    OrvTokenExpiredInterceptor(Handler tokenRefreshHandler, Detector tokenExpiredDetector);
    ~OrvTokenExpiredInterceptor() override;

    QCoro::Task<OrvInterceptResult> intercept(std::optional<QByteArray> data, std::optional<OrvHTTPResponse> response,
                                              std::exception_ptr error,
                                              std::shared_ptr<const OrvNetworkRequest> request) override;
    void handleRetry(std::shared_ptr<const OrvNetworkRequest> request, std::optional<QByteArray> originalData,
                     RetryCompletion completion) override;

private:
    struct ORV_NO_EXPORT Private;
    std::shared_ptr<const Private> d;
};
