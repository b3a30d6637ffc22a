#include "orv/OrvNetworkRequest.h"

OrvNetworkRequest::~OrvNetworkRequest() = default;

OrvHTTPMethod OrvNetworkRequest::method() const
{
    return OrvHTTPMethod::get();
}

std::optional<OrvHTTPHeaders> OrvNetworkRequest::headers() const
{
    return std::nullopt;
}

std::optional<OrvJSONValue> OrvNetworkRequest::requestParameters() const
{
    return std::nullopt;
}

OrvParameterEncoder OrvNetworkRequest::requestEncoder() const
{
    return defaultEncoder(method());
}

std::optional<QByteArray> OrvNetworkRequest::rawBody() const
{
    return std::nullopt;
}

std::optional<double> OrvNetworkRequest::timeoutInterval() const
{
    return std::nullopt;
}

bool OrvNetworkRequest::requiresCommonHeaders() const
{
    return true;
}

std::optional<OrvRetryConfiguration> OrvNetworkRequest::retryConfiguration() const
{
    return std::nullopt;
}

std::shared_ptr<OrvJSONDecoder> OrvNetworkRequest::jsonDecoder() const
{
    return nullptr;
}

std::shared_ptr<OrvJSONEncoder> OrvNetworkRequest::jsonEncoder() const
{
    return nullptr;
}

OrvParameterEncoder OrvNetworkRequest::defaultEncoder(const OrvHTTPMethod &method)
{
    if (method == OrvHTTPMethod::get() || method == OrvHTTPMethod::deleteMethod())
        return OrvParameterEncoder::urlEncodedForm();
    return OrvParameterEncoder::json();
}
