#pragma once

#include "services/AppHttpResponse.h"
#include "services/AppHttpServiceError.h"

#include "orv/OrvNetworkManager.h"

#include "async/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class ProgramQuit;

// The one way the application's REST clients call the service: sends a request (an
// HTTPAPIRequest) through the configured networking library, opens the service's envelope and
// returns its payload, decoded as T.
//
// Errors: the library's own unchanged (OrvNetworkError for transport, HTTP status, decoding, an
// expired session and a call cancelled through `token`, which isCancellation() tells apart;
// OrvTokenRefreshError; async::CancelledError); AppHttpServiceError ServiceError
// for any business code but 0 (logged under "network.api"), InvalidResponse for code 0 without
// a payload. Call and await on the main thread.
//
// Once the program has begun to quit no call is sent any more: it ends at once, given up
// (async::CancelledError), which no client takes for a failure. The calls sent before go on.
class AppNetworkService
{
public:
    template<typename T, OrvNetworkRequestType R>
    static QCoro::Task<T> sendRequest(R request, async::CancellationToken token = {})
    {
        throwIfQuitting();
        const QString path = request.path();
        OrvResponse<AppHttpResponse<T>> response = co_await OrvNetworkManager::shared().request<AppHttpResponse<T>>(
            std::move(request), std::move(token));
        AppHttpResponse<T> &envelope = response.data;
        checkBusinessCode(envelope.code, envelope.errorMessage(), envelope.trace, path);
        if (!envelope.data)
            throw AppHttpServiceError::invalidResponse();
        co_return std::move(*envelope.data);
    }

    // The program's quit, whose beginning stops the calls; not owned. Without one (or once it has
    // gone) every call is sent. The composition root gives its own.
    static void setProgramQuit(const ProgramQuit *quit);
    // Throws async::CancelledError once the quit has begun: what every call of the application
    // checks before it is sent.
    static void throwIfQuitting();

private:
    // Logs and throws ServiceError for a code other than 0.
    static void checkBusinessCode(qint64 code, const std::optional<QString> &errorMessage, const std::optional<QString> &trace,
                                  const QString &path);
};
