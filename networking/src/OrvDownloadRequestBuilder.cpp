#include "orv/OrvDownloadRequestBuilder.h"

struct OrvDownloadRequestBuilder::Private
{
    OrvDomainKey domainKey{QString()};
    QString path;
    OrvHTTPMethod method = OrvHTTPMethod::get();
    std::optional<OrvHTTPHeaders> headers;
    std::optional<OrvJSONValue> requestParameters;
    OrvDownloadDestination destination = OrvDownloadDestination::temporary();
    std::optional<double> timeoutInterval;
    bool requiresCommonHeaders = true;
    std::optional<OrvRetryConfiguration> retryConfiguration;
    std::shared_ptr<OrvJSONDecoder> jsonDecoder;
    std::shared_ptr<OrvJSONEncoder> jsonEncoder;
};

OrvDownloadRequestBuilder::OrvDownloadRequestBuilder()
    : d(std::make_unique<Private>())
{
}

OrvDownloadRequestBuilder::~OrvDownloadRequestBuilder() = default;
OrvDownloadRequestBuilder::OrvDownloadRequestBuilder(OrvDownloadRequestBuilder &&) noexcept = default;
OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::operator=(OrvDownloadRequestBuilder &&) noexcept = default;

OrvDownloadRequestBuilder OrvDownloadRequestBuilder::imageDownload(const OrvDomainKey &domainKey, const QString &path,
                                                                   const QString &fileName)
{
    OrvDownloadRequestBuilder builder;
    builder.setDomainKey(domainKey).setPath(path).setMethod(OrvHTTPMethod::get());
    builder.setDestination(OrvDownloadDestination::image(fileName)).setTimeoutInterval(300.0);
    return builder;
}

OrvDownloadRequestBuilder OrvDownloadRequestBuilder::largeFileDownload(const OrvDomainKey &domainKey, const QString &path,
                                                                       const QString &fileName)
{
    OrvDownloadRequestBuilder builder;
    builder.setDomainKey(domainKey).setPath(path).setMethod(OrvHTTPMethod::get());
    builder.setDocumentDestination(fileName).setTimeoutInterval(1800.0);
    builder.setRetryConfiguration(
        OrvRetryConfiguration(5, OrvRetryDelayStrategy::exponentialBackoff(3.0, 60.0), OrvRetryCondition::defaultCondition()));
    return builder;
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setDomainKey(const OrvDomainKey &domainKey)
{
    d->domainKey = domainKey;
    return *this;
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setPath(const QString &path)
{
    d->path = path;
    return *this;
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setMethod(const OrvHTTPMethod &method)
{
    d->method = method;
    return *this;
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setHeaders(const QHash<QString, QString> &headers)
{
    d->headers = OrvHTTPHeaders::fromDictionary(headers);
    return *this;
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setRequestParameters(const OrvJSONValue &parameters)
{
    d->requestParameters = parameters;
    return *this;
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setDestination(const OrvDownloadDestination &destination)
{
    d->destination = destination;
    return *this;
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setDocumentDestination(const QString &fileName)
{
    return setDestination(OrvDownloadDestination::document(fileName));
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setCachesDestination(const QString &fileName)
{
    return setDestination(OrvDownloadDestination::caches(fileName));
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setCustomDestination(const QUrl &fileURL)
{
    return setDestination(OrvDownloadDestination::custom(fileURL));
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setTimeoutInterval(double seconds)
{
    d->timeoutInterval = seconds;
    return *this;
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setRequiresCommonHeaders(bool requiresCommonHeaders)
{
    d->requiresCommonHeaders = requiresCommonHeaders;
    return *this;
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setRetryConfiguration(const OrvRetryConfiguration &configuration)
{
    d->retryConfiguration = configuration;
    return *this;
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setJSONDecoder(std::shared_ptr<OrvJSONDecoder> decoder)
{
    d->jsonDecoder = std::move(decoder);
    return *this;
}

OrvDownloadRequestBuilder &OrvDownloadRequestBuilder::setJSONEncoder(std::shared_ptr<OrvJSONEncoder> encoder)
{
    d->jsonEncoder = std::move(encoder);
    return *this;
}

OrvDownloadRequestImpl OrvDownloadRequestBuilder::build() const
{
    return OrvDownloadRequestImpl(d->domainKey, d->path, d->method, d->headers, d->requestParameters, d->destination,
                                  d->timeoutInterval, d->requiresCommonHeaders, d->retryConfiguration, d->jsonDecoder,
                                  d->jsonEncoder);
}
