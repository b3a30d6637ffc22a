#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvResponseInterceptor.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Reads the service's own status code out of a JSON body (at a member name, or names joined by
// "." for nested objects). An access-token code asks for one repetition after the access-token
// refresh handler has run; a refresh-token code fails the call after the refresh-token handler
// has run. Requests without common headers are let through unexamined.
class ORV_EXPORT OrvBusinessStatusInterceptor : public OrvResponseInterceptor
{
public:
    using Handler = std::function<QCoro::Task<void>()>;

    // A handler may be a coroutine lambda: the interceptor keeps the function object alive until
    // the coroutine it started has ended.
    OrvBusinessStatusInterceptor(std::optional<QString> statusCodeKeyPath, QSet<qint64> successCodes,
                                 QSet<qint64> accessTokenExpiredCodes, Handler accessTokenRefreshHandler,
                                 QSet<qint64> refreshTokenExpiredCodes, Handler refreshTokenRefreshHandler);
    ~OrvBusinessStatusInterceptor() override;

    const std::optional<QString> &statusCodeKeyPath() const;
    const QSet<qint64> &successCodes() const;

    QCoro::Task<OrvInterceptResult> intercept(std::optional<QByteArray> data, std::optional<OrvHTTPResponse> response,
                                              std::exception_ptr error,
                                              std::shared_ptr<const OrvNetworkRequest> request) override;
    void handleRetry(std::shared_ptr<const OrvNetworkRequest> request, std::optional<QByteArray> originalData,
                     RetryCompletion completion) override;

private:
    // The code at the key path: absent when there is none; throws OrvJSONCodingError when the
    // bytes are not JSON.
    std::optional<qint64> extractBusinessStatusCode(const QByteArray &data) const;

    struct ORV_NO_EXPORT Private;
    std::shared_ptr<const Private> d;
};
