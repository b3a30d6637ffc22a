#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvNetworkRequest.h"

// The plain request value made by the request builder and the manager's shorthand calls.
class ORV_EXPORT OrvBasicRequest : public OrvNetworkRequest
{
public:
    OrvBasicRequest(OrvDomainKey domainKey, QString path, OrvHTTPMethod method, std::optional<OrvHTTPHeaders> headers,
                    std::optional<OrvJSONValue> requestParameters, std::optional<OrvParameterEncoder> requestEncoder,
                    std::optional<double> timeoutInterval, bool requiresCommonHeaders,
                    std::optional<OrvRetryConfiguration> retryConfiguration, std::shared_ptr<OrvJSONDecoder> jsonDecoder,
                    std::shared_ptr<OrvJSONEncoder> jsonEncoder);

    OrvDomainKey domainKey() const override { return m_config.domainKey(); }
    QString path() const override { return m_config.path(); }
    OrvHTTPMethod method() const override { return m_config.method(); }
    std::optional<OrvHTTPHeaders> headers() const override { return m_config.headers(); }
    std::optional<OrvJSONValue> requestParameters() const override { return m_config.requestParameters(); }
    OrvParameterEncoder requestEncoder() const override { return m_config.requestEncoder(); }
    std::optional<double> timeoutInterval() const override { return m_config.timeoutInterval(); }
    bool requiresCommonHeaders() const override { return m_config.requiresCommonHeaders(); }
    std::optional<OrvRetryConfiguration> retryConfiguration() const override { return m_config.retryConfiguration(); }
    std::shared_ptr<OrvJSONDecoder> jsonDecoder() const override { return m_config.jsonDecoder(); }
    std::shared_ptr<OrvJSONEncoder> jsonEncoder() const override { return m_config.jsonEncoder(); }

private:
    OrvRequestConfig m_config;
};
