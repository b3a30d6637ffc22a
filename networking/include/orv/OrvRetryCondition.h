#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvHTTPResponse.h"
#include "orv/OrvURLRequest.h"

#include <QSet>

#include <exception>
#include <functional>
#include <optional>

// Which failures are worth a retry. Conditions are called from the HTTP client's retry path and
// must be callable from any thread.
class ORV_EXPORT OrvRetryCondition
{
public:
    using Condition = std::function<bool(const std::exception_ptr &error, const OrvURLRequest &request,
                                         const std::optional<OrvHTTPResponse> &response)>;

    explicit OrvRetryCondition(Condition condition);

    // The condition's answer; false for a cancelled call (OrvNetworkError::isCancellation())
    // whatever the condition says.
    bool shouldRetry(const std::exception_ptr &error, const OrvURLRequest &request,
                     const std::optional<OrvHTTPResponse> &response) const;

    // A 5xx response, a time-out, a 5xx status error, or a transport failure that a retry may
    // cure (timed out, cannot connect, connection lost, offline, secure connection failed); never
    // an expired token.
    static OrvRetryCondition defaultCondition();
    // Transport failures only: the five above plus DNS failure and unknown host.
    static OrvRetryCondition networkErrors();
    static OrvRetryCondition never();
    static OrvRetryCondition always();
    // The response's status code (or, without a response, a StatusCode error's) is in the set.
    static OrvRetryCondition statusCodes(const QSet<qint64> &codes);

private:
    Condition m_condition;
};
