#pragma once

#include "orv/OrvBusinessStatusInterceptor.h"

#include <QString>

#include <memory>

// The service's business codes, judged by the library's business-status interceptor, with one
// exception: an expired access token reported to the token refresh call itself is passed on to
// its caller instead of starting a refresh. That call is the refresh, so it would wait for itself;
// passed on, it ends with the service error 410000 and the refresh fails. A refresh-token expiry
// (400000) is handled for every call alike, the refresh included. A request made
// withoutSessionExpiryHandling() (the sign-in calls) is not examined at all.
class AppBusinessStatusInterceptor final : public OrvResponseInterceptor
{
public:
    // The user API's token refresh, which the account code sends through the request layer.
    static inline const QString tokenRefreshPath = QStringLiteral("/userapi/v1/refresh");

    explicit AppBusinessStatusInterceptor(std::shared_ptr<OrvBusinessStatusInterceptor> statusInterceptor);

    QCoro::Task<OrvInterceptResult> intercept(std::optional<QByteArray> data, std::optional<OrvHTTPResponse> response,
                                              std::exception_ptr error,
                                              std::shared_ptr<const OrvNetworkRequest> request) override;
    void handleRetry(std::shared_ptr<const OrvNetworkRequest> request, std::optional<QByteArray> originalData,
                     RetryCompletion completion) override;

    // The token refresh call: "userApiKey" and tokenRefreshPath (whatever query follows).
    static bool isTokenRefreshRequest(const OrvNetworkRequest &request);

private:
    std::shared_ptr<OrvBusinessStatusInterceptor> m_statusInterceptor;
};
