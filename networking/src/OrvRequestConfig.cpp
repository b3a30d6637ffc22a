#include "orv/OrvRequestConfig.h"

#include "orv/OrvNetworkRequest.h"

OrvRequestConfig::OrvRequestConfig(OrvDomainKey domainKey, QString path, OrvHTTPMethod method,
                                   std::optional<OrvJSONValue> requestParameters, std::optional<OrvHTTPHeaders> headers,
                                   std::optional<OrvParameterEncoder> requestEncoder, std::optional<double> timeoutInterval,
                                   bool requiresCommonHeaders, std::optional<OrvRetryConfiguration> retryConfiguration,
                                   std::shared_ptr<OrvJSONDecoder> jsonDecoder, std::shared_ptr<OrvJSONEncoder> jsonEncoder)
    : m_domainKey(std::move(domainKey))
    , m_path(std::move(path))
    , m_method(std::move(method))
    , m_requestParameters(std::move(requestParameters))
    , m_headers(std::move(headers))
    , m_requestEncoder(requestEncoder ? std::move(*requestEncoder) : OrvNetworkRequest::defaultEncoder(m_method))
    , m_timeoutInterval(timeoutInterval)
    , m_requiresCommonHeaders(requiresCommonHeaders)
    , m_retryConfiguration(std::move(retryConfiguration))
    , m_jsonDecoder(std::move(jsonDecoder))
    , m_jsonEncoder(std::move(jsonEncoder))
{
}
