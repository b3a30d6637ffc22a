#pragma once

#include "services/AppHttpResponse.h"
#include "services/AppHttpServiceError.h"

#include "orv/OrvNetworkManager.h"

#include "async/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The one way the application's REST clients call the service: sends a request (an
// HTTPAPIRequest) through the configured networking library, opens the service's envelope and
// returns its payload, decoded as T.
//
// Errors: the library's own unchanged (OrvNetworkError for transport, HTTP status, decoding, an
// expired session and a call cancelled through `token`, which isCancellation() tells apart;
// OrvTokenRefreshError; async::CancelledError); AppHttpServiceError ServiceError
// for any business code but 0 (logged under "network.api"), InvalidResponse for code 0 without
// a payload. Call and await on the main thread.
class AppNetworkService
{
public:
    template<typename T, OrvNetworkRequestType R>
    static QCoro::Task<T> sendRequest(R request, async::CancellationToken token = {})
    {
        const QString path = request.path();
        OrvResponse<AppHttpResponse<T>> response = co_await OrvNetworkManager::shared().request<AppHttpResponse<T>>(
            std::move(request), std::move(token));
        AppHttpResponse<T> &envelope = response.data;
        checkBusinessCode(envelope.code, envelope.errorMessage(), envelope.trace, path);
        if (!envelope.data)
            throw AppHttpServiceError::invalidResponse();
        co_return std::move(*envelope.data);
    }

private:
    // Logs and throws ServiceError for a code other than 0.
    static void checkBusinessCode(qint64 code, const std::optional<QString> &errorMessage, const std::optional<QString> &trace,
                                  const QString &path);
};
