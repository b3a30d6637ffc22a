#include "services/HTTPAPIRequest.h"

HTTPAPIRequest::HTTPAPIRequest(OrvDomainKey domainKey, QString path, OrvHTTPMethod method, OrvJSONValue body,
                               std::optional<AppJSONDecoderStrategy> decoder, std::optional<OrvHTTPHeaders> headers,
                               std::optional<double> timeoutInterval, std::optional<OrvRetryConfiguration> retryConfiguration)
    : m_domainKey(std::move(domainKey))
    , m_path(std::move(path))
    , m_method(std::move(method))
    , m_body(std::move(body))
    , m_decoder(decoder)
    , m_headers(std::move(headers))
    , m_timeoutInterval(timeoutInterval)
    , m_retryConfiguration(std::move(retryConfiguration))
{
}

HTTPAPIRequest &HTTPAPIRequest::withoutSessionExpiryHandling()
{
    m_handlesSessionExpiry = false;
    return *this;
}

OrvRequestConfig HTTPAPIRequest::config() const
{
    return OrvRequestConfig(m_domainKey, m_path, m_method, m_body, m_headers, std::nullopt, m_timeoutInterval, true,
                            m_retryConfiguration, makeDecoder(m_decoder.value_or(AppJSONDecoderStrategy::snakeCase)), nullptr);
}
