#include "orv/OrvRetryCondition.h"

#include "orv/OrvHTTPClientError.h"
#include "orv/OrvNetworkError.h"
#include "orv/OrvURLError.h"

#include <algorithm>
#include <initializer_list>

namespace {

using Code = OrvURLError::Code;

const std::initializer_list<Code> transientCodes = {Code::TimedOut, Code::CannotConnectToHost, Code::NetworkConnectionLost,
                                                    Code::NotConnectedToInternet, Code::SecureConnectionFailed};
const std::initializer_list<Code> networkCodes = {
    Code::TimedOut,        Code::CannotConnectToHost, Code::NetworkConnectionLost, Code::NotConnectedToInternet,
    Code::DNSLookupFailed, Code::CannotFindHost,      Code::SecureConnectionFailed};

// The URL-loading error code of `error`, when it is one.
std::optional<Code> urlErrorCode(const std::exception_ptr &error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const OrvURLError &urlError) {
        return urlError.urlErrorCode();
    } catch (...) {
    }
    return std::nullopt;
}

const OrvNetworkError *asNetworkError(const std::exception_ptr &error, std::optional<OrvNetworkError> &holder)
{
    if (!error)
        return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const OrvNetworkError &networkError) {
        holder.emplace(networkError);
        return &*holder;
    } catch (...) {
    }
    return nullptr;
}

bool hasCode(const std::optional<Code> &code, std::initializer_list<Code> codes)
{
    return code && std::find(codes.begin(), codes.end(), *code) != codes.end();
}

// A URL-loading error code in `codes`, of the error itself or of a RequestFailed's cause.
bool isTransportFailure(const std::exception_ptr &error, std::initializer_list<Code> codes)
{
    std::optional<OrvNetworkError> holder;
    if (const OrvNetworkError *networkError = asNetworkError(error, holder)) {
        return networkError->kind() == OrvNetworkError::Kind::RequestFailed
            && hasCode(urlErrorCode(networkError->underlyingError()), codes);
    }
    return hasCode(urlErrorCode(error), codes);
}

bool isServerError(qint64 status)
{
    return status >= 500 && status <= 599;
}

} // namespace

OrvRetryCondition::OrvRetryCondition(Condition condition)
    : m_condition(std::move(condition))
{
}

bool OrvRetryCondition::shouldRetry(const std::exception_ptr &error, const OrvURLRequest &request,
                                    const std::optional<OrvHTTPResponse> &response) const
{
    // A cancelled call was given up by its owner; sending it again would undo the cancellation.
    std::optional<OrvNetworkError> holder;
    if (const OrvNetworkError *networkError = asNetworkError(error, holder); networkError && networkError->isCancellation())
        return false;
    return m_condition(error, request, response);
}

OrvRetryCondition OrvRetryCondition::defaultCondition()
{
    return OrvRetryCondition(
        [](const std::exception_ptr &error, const OrvURLRequest &, const std::optional<OrvHTTPResponse> &response) {
            if (response && isServerError(response->statusCode))
                return true;
            std::optional<OrvNetworkError> holder;
            if (const OrvNetworkError *networkError = asNetworkError(error, holder)) {
                switch (networkError->kind()) {
                case OrvNetworkError::Kind::TokenExpired:
                    return false;
                case OrvNetworkError::Kind::Timeout:
                    return true;
                case OrvNetworkError::Kind::StatusCode:
                    return isServerError(networkError->httpStatusCode());
                default:
                    break;
                }
            }
            return isTransportFailure(error, transientCodes);
        });
}

OrvRetryCondition OrvRetryCondition::networkErrors()
{
    return OrvRetryCondition([](const std::exception_ptr &error, const OrvURLRequest &, const std::optional<OrvHTTPResponse> &) {
        return isTransportFailure(error, networkCodes);
    });
}

OrvRetryCondition OrvRetryCondition::never()
{
    return OrvRetryCondition(
        [](const std::exception_ptr &, const OrvURLRequest &, const std::optional<OrvHTTPResponse> &) { return false; });
}

OrvRetryCondition OrvRetryCondition::always()
{
    return OrvRetryCondition(
        [](const std::exception_ptr &, const OrvURLRequest &, const std::optional<OrvHTTPResponse> &) { return true; });
}

OrvRetryCondition OrvRetryCondition::statusCodes(const QSet<qint64> &codes)
{
    return OrvRetryCondition(
        [codes](const std::exception_ptr &error, const OrvURLRequest &, const std::optional<OrvHTTPResponse> &response) {
            if (response)
                return codes.contains(response->statusCode);
            std::optional<OrvNetworkError> holder;
            const OrvNetworkError *networkError = asNetworkError(error, holder);
            return networkError && networkError->kind() == OrvNetworkError::Kind::StatusCode
                && codes.contains(networkError->httpStatusCode());
        });
}
