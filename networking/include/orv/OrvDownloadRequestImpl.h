#pragma once

#include "orv/OrvDownloadRequest.h"
#include "orv/OrvExport.h"

// The download request value made by OrvDownloadRequestBuilder. Its time-out is its own: an
// absent one stays absent (the configuration's default applies, not 600 s).
class ORV_EXPORT OrvDownloadRequestImpl : public OrvDownloadRequest
{
public:
    OrvDownloadRequestImpl(OrvDomainKey domainKey, QString path, OrvHTTPMethod method, std::optional<OrvHTTPHeaders> headers,
                           std::optional<OrvJSONValue> requestParameters, OrvDownloadDestination destination,
                           std::optional<double> timeoutInterval, bool requiresCommonHeaders,
                           std::optional<OrvRetryConfiguration> retryConfiguration, std::shared_ptr<OrvJSONDecoder> jsonDecoder,
                           std::shared_ptr<OrvJSONEncoder> jsonEncoder);

    OrvDomainKey domainKey() const override { return m_domainKey; }
    QString path() const override { return m_path; }
    OrvHTTPMethod method() const override { return m_method; }
    std::optional<OrvHTTPHeaders> headers() const override { return m_headers; }
    std::optional<OrvJSONValue> requestParameters() const override { return m_requestParameters; }
    std::optional<double> timeoutInterval() const override { return m_timeoutInterval; }
    bool requiresCommonHeaders() const override { return m_requiresCommonHeaders; }
    std::optional<OrvRetryConfiguration> retryConfiguration() const override { return m_retryConfiguration; }
    std::shared_ptr<OrvJSONDecoder> jsonDecoder() const override { return m_jsonDecoder; }
    std::shared_ptr<OrvJSONEncoder> jsonEncoder() const override { return m_jsonEncoder; }
    OrvDownloadDestination destination() const override { return m_destination; }

private:
    OrvDomainKey m_domainKey;
    QString m_path;
    OrvHTTPMethod m_method;
    std::optional<OrvHTTPHeaders> m_headers;
    std::optional<OrvJSONValue> m_requestParameters;
    OrvDownloadDestination m_destination;
    std::optional<double> m_timeoutInterval;
    bool m_requiresCommonHeaders;
    std::optional<OrvRetryConfiguration> m_retryConfiguration;
    std::shared_ptr<OrvJSONDecoder> m_jsonDecoder;
    std::shared_ptr<OrvJSONEncoder> m_jsonEncoder;
};
