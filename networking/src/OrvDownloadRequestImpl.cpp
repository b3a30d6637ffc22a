#include "orv/OrvDownloadRequestImpl.h"

OrvDownloadRequestImpl::OrvDownloadRequestImpl(OrvDomainKey domainKey, QString path, OrvHTTPMethod method,
                                               std::optional<OrvHTTPHeaders> headers,
                                               std::optional<OrvJSONValue> requestParameters, OrvDownloadDestination destination,
                                               std::optional<double> timeoutInterval, bool requiresCommonHeaders,
                                               std::optional<OrvRetryConfiguration> retryConfiguration,
                                               std::shared_ptr<OrvJSONDecoder> jsonDecoder,
                                               std::shared_ptr<OrvJSONEncoder> jsonEncoder)
    : m_domainKey(std::move(domainKey))
    , m_path(std::move(path))
    , m_method(std::move(method))
    , m_headers(std::move(headers))
    , m_requestParameters(std::move(requestParameters))
    , m_destination(std::move(destination))
    , m_timeoutInterval(timeoutInterval)
    , m_requiresCommonHeaders(requiresCommonHeaders)
    , m_retryConfiguration(std::move(retryConfiguration))
    , m_jsonDecoder(std::move(jsonDecoder))
    , m_jsonEncoder(std::move(jsonEncoder))
{
}
