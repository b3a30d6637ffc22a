#pragma once

#include "services/AppJSONDecoderStrategy.h"

#include "orv/OrvNetworkRequest.h"

#include <QJsonObject>

#include <optional>

// One call of the service's REST API, as every client describes it: the domain key and path, the
// method, the body record (as JSON; an empty object for a call without parameters), how the
// answer is decoded (snake_case keys by default), headers of its own (they win over the common
// headers of the same name), and optionally its own time-out and retry policy. It always carries
// the common headers, so the service's business codes are examined for it. GET and DELETE send
// the body as a URL-encoded query, every other method as a JSON body.
//
// A sign-in call is made without a session to refresh or end: withoutSessionExpiryHandling()
// keeps the expired-token codes (410000, 400000) from starting a token refresh or signing the user
// out for it; they reach the caller as AppHttpServiceError ServiceError like any other code.
class HTTPAPIRequest : public OrvRequest
{
public:
    HTTPAPIRequest(OrvDomainKey domainKey, QString path, OrvHTTPMethod method, OrvJSONValue body = QJsonObject(),
                   std::optional<AppJSONDecoderStrategy> decoder = std::nullopt,
                   std::optional<OrvHTTPHeaders> headers = std::nullopt, std::optional<double> timeoutInterval = std::nullopt,
                   std::optional<OrvRetryConfiguration> retryConfiguration = std::nullopt);

    const OrvJSONValue &body() const { return m_body; }
    const std::optional<AppJSONDecoderStrategy> &decoder() const { return m_decoder; }
    bool handlesSessionExpiry() const { return m_handlesSessionExpiry; }
    HTTPAPIRequest &withoutSessionExpiryHandling();

    OrvRequestConfig config() const override;

private:
    OrvDomainKey m_domainKey;
    QString m_path;
    OrvHTTPMethod m_method;
    OrvJSONValue m_body;
    std::optional<AppJSONDecoderStrategy> m_decoder;
    std::optional<OrvHTTPHeaders> m_headers;
    std::optional<double> m_timeoutInterval;
    std::optional<OrvRetryConfiguration> m_retryConfiguration;
    bool m_handlesSessionExpiry = true;
};
