#include "orv/OrvRequestBuilder.h"

struct OrvRequestBuilder::Private
{
    OrvDomainKey domainKey{QString()};
    QString path;
    OrvHTTPMethod method = OrvHTTPMethod::get();
    std::optional<OrvHTTPHeaders> headers;
    std::optional<OrvJSONValue> requestParameters;
    std::optional<OrvParameterEncoder> requestEncoder;
    std::optional<double> timeoutInterval;
    bool requiresCommonHeaders = true;
    std::optional<OrvRetryConfiguration> retryConfiguration;
    std::shared_ptr<OrvJSONDecoder> jsonDecoder;
    std::shared_ptr<OrvJSONEncoder> jsonEncoder;
};

namespace {

OrvRequestBuilder make(const OrvDomainKey &domainKey, const QString &path, const OrvHTTPMethod &method)
{
    OrvRequestBuilder builder;
    builder.setDomainKey(domainKey).setPath(path).setMethod(method);
    return builder;
}

} // namespace

OrvRequestBuilder::OrvRequestBuilder()
    : d(std::make_unique<Private>())
{
}

OrvRequestBuilder::~OrvRequestBuilder() = default;
OrvRequestBuilder::OrvRequestBuilder(OrvRequestBuilder &&) noexcept = default;
OrvRequestBuilder &OrvRequestBuilder::operator=(OrvRequestBuilder &&) noexcept = default;

OrvRequestBuilder OrvRequestBuilder::get(const OrvDomainKey &domainKey, const QString &path)
{
    return make(domainKey, path, OrvHTTPMethod::get());
}

OrvRequestBuilder OrvRequestBuilder::post(const OrvDomainKey &domainKey, const QString &path)
{
    return make(domainKey, path, OrvHTTPMethod::post());
}

OrvRequestBuilder OrvRequestBuilder::put(const OrvDomainKey &domainKey, const QString &path)
{
    return make(domainKey, path, OrvHTTPMethod::put());
}

OrvRequestBuilder OrvRequestBuilder::deleteRequest(const OrvDomainKey &domainKey, const QString &path)
{
    return make(domainKey, path, OrvHTTPMethod::deleteMethod());
}

OrvRequestBuilder OrvRequestBuilder::postJSON(const OrvDomainKey &domainKey, const QString &path, const OrvJSONValue &parameters)
{
    OrvRequestBuilder builder = make(domainKey, path, OrvHTTPMethod::post());
    builder.setRequestParameters(parameters).setRequestEncoder(OrvParameterEncoder::json(OrvJSONEncoder::make()));
    return builder;
}

OrvRequestBuilder OrvRequestBuilder::getWithQuery(const OrvDomainKey &domainKey, const QString &path,
                                                  const OrvJSONValue &parameters)
{
    OrvRequestBuilder builder = make(domainKey, path, OrvHTTPMethod::get());
    builder.setRequestParameters(parameters).setRequestEncoder(OrvParameterEncoder::urlEncodedForm());
    return builder;
}

OrvRequestBuilder &OrvRequestBuilder::setDomainKey(const OrvDomainKey &domainKey)
{
    d->domainKey = domainKey;
    return *this;
}

OrvRequestBuilder &OrvRequestBuilder::setPath(const QString &path)
{
    d->path = path;
    return *this;
}

OrvRequestBuilder &OrvRequestBuilder::setMethod(const OrvHTTPMethod &method)
{
    d->method = method;
    return *this;
}

OrvRequestBuilder &OrvRequestBuilder::setHeaders(const QHash<QString, QString> &headers)
{
    d->headers = OrvHTTPHeaders::fromDictionary(headers);
    return *this;
}

OrvRequestBuilder &OrvRequestBuilder::setHeaders(const OrvHTTPHeaders &headers)
{
    d->headers = headers;
    return *this;
}

OrvRequestBuilder &OrvRequestBuilder::setRequestParameters(const std::optional<OrvJSONValue> &parameters)
{
    d->requestParameters = parameters;
    return *this;
}

OrvRequestBuilder &OrvRequestBuilder::setRequestEncoder(const OrvParameterEncoder &encoder)
{
    d->requestEncoder = encoder;
    if (encoder.isJSON() && !d->jsonEncoder)
        d->jsonEncoder = encoder.jsonEncoder();
    return *this;
}

OrvRequestBuilder &OrvRequestBuilder::setTimeoutInterval(double seconds)
{
    d->timeoutInterval = seconds;
    return *this;
}

OrvRequestBuilder &OrvRequestBuilder::setRequiresCommonHeaders(bool requiresCommonHeaders)
{
    d->requiresCommonHeaders = requiresCommonHeaders;
    return *this;
}

OrvRequestBuilder &OrvRequestBuilder::setRetryConfiguration(const OrvRetryConfiguration &configuration)
{
    d->retryConfiguration = configuration;
    return *this;
}

OrvRequestBuilder &OrvRequestBuilder::setJSONDecoder(std::shared_ptr<OrvJSONDecoder> decoder)
{
    d->jsonDecoder = std::move(decoder);
    return *this;
}

OrvRequestBuilder &OrvRequestBuilder::setJSONEncoder(std::shared_ptr<OrvJSONEncoder> encoder)
{
    d->jsonEncoder = std::move(encoder);
    return *this;
}

OrvBasicRequest OrvRequestBuilder::build() const
{
    return OrvBasicRequest(d->domainKey, d->path, d->method, d->headers, d->requestParameters, d->requestEncoder,
                           d->timeoutInterval, d->requiresCommonHeaders, d->retryConfiguration, d->jsonDecoder, d->jsonEncoder);
}
