#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvUploadRequest.h"

// The upload request value made by OrvUploadRequestBuilder. Its time-out is its own: an absent
// one stays absent (the configuration's default applies, not 300 s).
class ORV_EXPORT OrvUploadRequestImpl : public OrvUploadRequest
{
public:
    OrvUploadRequestImpl(OrvDomainKey domainKey, QString path, OrvHTTPMethod method, std::optional<OrvHTTPHeaders> headers,
                         QList<OrvUploadData> uploadData, std::optional<QMap<QString, QString>> formFields,
                         std::optional<double> timeoutInterval, bool requiresCommonHeaders,
                         std::optional<OrvRetryConfiguration> retryConfiguration, std::shared_ptr<OrvJSONDecoder> jsonDecoder,
                         std::shared_ptr<OrvJSONEncoder> jsonEncoder);

    OrvDomainKey domainKey() const override { return m_domainKey; }
    QString path() const override { return m_path; }
    OrvHTTPMethod method() const override { return m_method; }
    std::optional<OrvHTTPHeaders> headers() const override { return m_headers; }
    std::optional<double> timeoutInterval() const override { return m_timeoutInterval; }
    bool requiresCommonHeaders() const override { return m_requiresCommonHeaders; }
    std::optional<OrvRetryConfiguration> retryConfiguration() const override { return m_retryConfiguration; }
    std::shared_ptr<OrvJSONDecoder> jsonDecoder() const override { return m_jsonDecoder; }
    std::shared_ptr<OrvJSONEncoder> jsonEncoder() const override { return m_jsonEncoder; }
    QList<OrvUploadData> uploadData() const override { return m_uploadData; }
    std::optional<QMap<QString, QString>> formFields() const override { return m_formFields; }

private:
    OrvDomainKey m_domainKey;
    QString m_path;
    OrvHTTPMethod m_method;
    std::optional<OrvHTTPHeaders> m_headers;
    QList<OrvUploadData> m_uploadData;
    std::optional<QMap<QString, QString>> m_formFields;
    std::optional<double> m_timeoutInterval;
    bool m_requiresCommonHeaders;
    std::optional<OrvRetryConfiguration> m_retryConfiguration;
    std::shared_ptr<OrvJSONDecoder> m_jsonDecoder;
    std::shared_ptr<OrvJSONEncoder> m_jsonEncoder;
};
