#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvHTTPResponse.h"
#include "orv/OrvNetworkRequest.h"

#include <QByteArray>
#include <QCoroTask>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The verdict of a response interceptor.
class ORV_EXPORT OrvInterceptResult
{
public:
    enum class Kind {
        Proceed, // go on with the next interceptor
        Retry,   // wait retryDelay() seconds, let the interceptor prepare, send once more
        Fail,    // end the call with error()
    };

    static OrvInterceptResult proceed() { return {Kind::Proceed, 0.0, {}}; }
    static OrvInterceptResult retry(double after) { return {Kind::Retry, after, {}}; }
    static OrvInterceptResult fail(std::exception_ptr error) { return {Kind::Fail, 0.0, std::move(error)}; }
    template<typename E>
        requires std::derived_from<E, std::exception>
    static OrvInterceptResult fail(E error) { return fail(std::make_exception_ptr(std::move(error))); }

    Kind kind() const { return m_kind; }
    double retryDelay() const { return m_delay; }
    const std::exception_ptr &error() const { return m_error; }

private:
    OrvInterceptResult(Kind kind, double delay, std::exception_ptr error)
        : m_kind(kind)
        , m_delay(delay)
        , m_error(std::move(error))
    {
    }

    Kind m_kind;
    double m_delay;
    std::exception_ptr m_error;
};

// Judges every response of the manager, in the order of the configuration. Runs on the
// manager's (main) thread; the manager keeps the interceptor alive while it is asked.
class ORV_EXPORT OrvResponseInterceptor
{
public:
    using RetryCompletion = std::function<void(std::exception_ptr error)>; // null: success

    virtual ~OrvResponseInterceptor();

    // data: the body (absent when there was none); response: the HTTP response (absent when none
    // arrived); error: the HTTP client's failure (an OrvHTTPClientError), null on success.
    virtual QCoro::Task<OrvInterceptResult> intercept(std::optional<QByteArray> data, std::optional<OrvHTTPResponse> response,
                                                      std::exception_ptr error,
                                                      std::shared_ptr<const OrvNetworkRequest> request) = 0;

    // Called after this interceptor answered retry, before the request is sent again. The
    // completion must be called exactly once, from any thread, possibly later. The default
    // completes with success at once.
    virtual void handleRetry(std::shared_ptr<const OrvNetworkRequest> request, std::optional<QByteArray> originalData,
                             RetryCompletion completion);
};
