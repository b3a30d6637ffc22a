#include "orv/OrvBasicRequest.h"

OrvBasicRequest::OrvBasicRequest(OrvDomainKey domainKey, QString path, OrvHTTPMethod method,
                                 std::optional<OrvHTTPHeaders> headers, std::optional<OrvJSONValue> requestParameters,
                                 std::optional<OrvParameterEncoder> requestEncoder, std::optional<double> timeoutInterval,
                                 bool requiresCommonHeaders, std::optional<OrvRetryConfiguration> retryConfiguration,
                                 std::shared_ptr<OrvJSONDecoder> jsonDecoder, std::shared_ptr<OrvJSONEncoder> jsonEncoder)
    : m_config(std::move(domainKey), std::move(path), std::move(method), std::move(requestParameters), std::move(headers),
               std::move(requestEncoder), timeoutInterval, requiresCommonHeaders, std::move(retryConfiguration),
               std::move(jsonDecoder), std::move(jsonEncoder))
{
}
