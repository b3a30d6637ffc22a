#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvHTTPResponse.h"
#include "orv/OrvURLRequest.h"

#include <QUuid>

#include <exception>
#include <functional>
#include <optional>

// The HTTP client's view of one request while it is sent and retried.
struct OrvClientRequest
{
    QUuid id;                                // stable across the retries of the request
    std::optional<OrvURLRequest> urlRequest; // as last sent (after adaptation)
    std::optional<OrvHTTPResponse> response; // of the last attempt
    qint64 retryCount = 0;                   // retries already made
};

// What a request interceptor decides about a failed request.
class ORV_EXPORT OrvRetryDecision
{
public:
    enum class Kind {
        Retry,
        RetryWithDelay,
        DoNotRetry,
        DoNotRetryWithError,
    };

    static OrvRetryDecision retry() { return {Kind::Retry, 0.0, {}}; }
    static OrvRetryDecision retryWithDelay(double seconds) { return {Kind::RetryWithDelay, seconds, {}}; }
    static OrvRetryDecision doNotRetry() { return {Kind::DoNotRetry, 0.0, {}}; }
    // Not retried, and `error` is reported in place of the failure.
    static OrvRetryDecision doNotRetryWithError(std::exception_ptr error)
    {
        return {Kind::DoNotRetryWithError, 0.0, std::move(error)};
    }

    Kind kind() const { return m_kind; }
    bool isRetry() const { return m_kind == Kind::Retry || m_kind == Kind::RetryWithDelay; }
    double delay() const { return m_delay; }
    const std::exception_ptr &error() const { return m_error; }

private:
    OrvRetryDecision(Kind kind, double delay, std::exception_ptr error)
        : m_kind(kind)
        , m_delay(delay)
        , m_error(std::move(error))
    {
    }

    Kind m_kind;
    double m_delay;
    std::exception_ptr m_error;
};

// The result of adapting a request: the request to send, or the error that stops it.
struct OrvAdaptResult
{
    std::optional<OrvURLRequest> request;
    std::exception_ptr error;

    static OrvAdaptResult success(OrvURLRequest request) { return {std::move(request), {}}; }
    static OrvAdaptResult failure(std::exception_ptr error) { return {std::nullopt, std::move(error)}; }
};

// A request interceptor of the HTTP client: adapts every request just before it is sent (again
// before every retry) and decides whether a failed request is sent again. Each completion must be
// called exactly once, from any thread, possibly after the call has returned.
class ORV_EXPORT OrvRequestInterceptor
{
public:
    using AdaptCompletion = std::function<void(OrvAdaptResult)>;
    using RetryCompletion = std::function<void(OrvRetryDecision)>;

    virtual ~OrvRequestInterceptor();

    virtual void adapt(OrvURLRequest request, AdaptCompletion completion) = 0;
    virtual void retry(const OrvClientRequest &request, std::exception_ptr error, RetryCompletion completion) = 0;
};
