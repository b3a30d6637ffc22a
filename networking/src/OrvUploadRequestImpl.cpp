#include "orv/OrvUploadRequestImpl.h"

OrvUploadRequestImpl::OrvUploadRequestImpl(OrvDomainKey domainKey, QString path, OrvHTTPMethod method,
                                           std::optional<OrvHTTPHeaders> headers, QList<OrvUploadData> uploadData,
                                           std::optional<QMap<QString, QString>> formFields,
                                           std::optional<double> timeoutInterval, bool requiresCommonHeaders,
                                           std::optional<OrvRetryConfiguration> retryConfiguration,
                                           std::shared_ptr<OrvJSONDecoder> jsonDecoder,
                                           std::shared_ptr<OrvJSONEncoder> jsonEncoder)
    : m_domainKey(std::move(domainKey))
    , m_path(std::move(path))
    , m_method(std::move(method))
    , m_headers(std::move(headers))
    , m_uploadData(std::move(uploadData))
    , m_formFields(std::move(formFields))
    , m_timeoutInterval(timeoutInterval)
    , m_requiresCommonHeaders(requiresCommonHeaders)
    , m_retryConfiguration(std::move(retryConfiguration))
    , m_jsonDecoder(std::move(jsonDecoder))
    , m_jsonEncoder(std::move(jsonEncoder))
{
}
