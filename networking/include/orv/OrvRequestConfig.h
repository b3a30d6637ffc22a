#pragma once

#include "orv/OrvDomainKey.h"
#include "orv/OrvExport.h"
#include "orv/OrvHTTPHeaders.h"
#include "orv/OrvHTTPMethod.h"
#include "orv/OrvJSONDecoder.h"
#include "orv/OrvJSONEncoder.h"
#include "orv/OrvJSONValue.h"
#include "orv/OrvParameterEncoder.h"
#include "orv/OrvRetryConfiguration.h"

#include <memory>
#include <optional>

// The stored description of a request, from which OrvRequest takes its properties. Absent
// values (nullopt, null coders) mean the manager's defaults; without an encoder, the encoder is
// chosen from the method (URL-encoded form for GET and DELETE, JSON otherwise).
class ORV_EXPORT OrvRequestConfig
{
public:
    OrvRequestConfig(OrvDomainKey domainKey, QString path, OrvHTTPMethod method, std::optional<OrvJSONValue> requestParameters,
                     std::optional<OrvHTTPHeaders> headers, std::optional<OrvParameterEncoder> requestEncoder,
                     std::optional<double> timeoutInterval, bool requiresCommonHeaders,
                     std::optional<OrvRetryConfiguration> retryConfiguration, std::shared_ptr<OrvJSONDecoder> jsonDecoder,
                     std::shared_ptr<OrvJSONEncoder> jsonEncoder);

    const OrvDomainKey &domainKey() const { return m_domainKey; }
    const QString &path() const { return m_path; }
    const OrvHTTPMethod &method() const { return m_method; }
    const std::optional<OrvJSONValue> &requestParameters() const { return m_requestParameters; }
    const std::optional<OrvHTTPHeaders> &headers() const { return m_headers; }
    const OrvParameterEncoder &requestEncoder() const { return m_requestEncoder; }
    const std::optional<double> &timeoutInterval() const { return m_timeoutInterval; }
    bool requiresCommonHeaders() const { return m_requiresCommonHeaders; }
    const std::optional<OrvRetryConfiguration> &retryConfiguration() const { return m_retryConfiguration; }
    const std::shared_ptr<OrvJSONDecoder> &jsonDecoder() const { return m_jsonDecoder; }
    const std::shared_ptr<OrvJSONEncoder> &jsonEncoder() const { return m_jsonEncoder; }

private:
    OrvDomainKey m_domainKey;
    QString m_path;
    OrvHTTPMethod m_method;
    std::optional<OrvJSONValue> m_requestParameters;
    std::optional<OrvHTTPHeaders> m_headers;
    OrvParameterEncoder m_requestEncoder;
    std::optional<double> m_timeoutInterval;
    bool m_requiresCommonHeaders;
    std::optional<OrvRetryConfiguration> m_retryConfiguration;
    std::shared_ptr<OrvJSONDecoder> m_jsonDecoder;
    std::shared_ptr<OrvJSONEncoder> m_jsonEncoder;
};
