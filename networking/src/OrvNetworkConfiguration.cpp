#include "orv/OrvNetworkConfiguration.h"

#include "orv/OrvDomainManager.h"

struct OrvNetworkConfiguration::Data
{
    OrvDomainManager *domainManager = &OrvDomainManager::shared();
    RequestInterceptors requestInterceptors;
    ResponseInterceptors responseInterceptors;
    double defaultTimeoutInterval = 60.0;
    std::shared_ptr<OrvJSONDecoder> jsonDecoder = OrvJSONDecoder::make();
    std::shared_ptr<OrvJSONEncoder> jsonEncoder = OrvJSONEncoder::make();
    HeadersProvider commonHeadersProvider;
    ParametersProvider commonParametersProvider;
    std::optional<ProtocolClasses> protocolClasses;
    SessionConfigurationFactory sessionConfigurationFactory;
};

OrvNetworkConfiguration::OrvNetworkConfiguration(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

OrvNetworkConfiguration::OrvNetworkConfiguration(
    OrvDomainManager *domainManager, RequestInterceptors requestInterceptors, ResponseInterceptors responseInterceptors,
    double defaultTimeoutInterval, std::shared_ptr<OrvJSONDecoder> jsonDecoder, std::shared_ptr<OrvJSONEncoder> jsonEncoder,
    HeadersProvider commonHeadersProvider, ParametersProvider commonParametersProvider,
    std::optional<ProtocolClasses> protocolClasses, SessionConfigurationFactory sessionConfigurationFactory)
    : d(std::make_shared<const Data>(Data{domainManager, std::move(requestInterceptors), std::move(responseInterceptors),
                                          defaultTimeoutInterval, std::move(jsonDecoder), std::move(jsonEncoder),
                                          std::move(commonHeadersProvider), std::move(commonParametersProvider),
                                          std::move(protocolClasses), std::move(sessionConfigurationFactory)}))
{
}

OrvNetworkConfiguration OrvNetworkConfiguration::empty()
{
    return OrvNetworkConfiguration(std::make_shared<const Data>());
}

OrvNetworkConfiguration OrvNetworkConfiguration::build(const std::function<void(Builder &)> &fill)
{
    Builder builder;
    fill(builder);
    return builder.build();
}

OrvDomainManager *OrvNetworkConfiguration::domainManager() const
{
    return d->domainManager;
}

const OrvNetworkConfiguration::RequestInterceptors &OrvNetworkConfiguration::requestInterceptors() const
{
    return d->requestInterceptors;
}

const OrvNetworkConfiguration::ResponseInterceptors &OrvNetworkConfiguration::responseInterceptors() const
{
    return d->responseInterceptors;
}

double OrvNetworkConfiguration::defaultTimeoutInterval() const
{
    return d->defaultTimeoutInterval;
}

const std::shared_ptr<OrvJSONDecoder> &OrvNetworkConfiguration::jsonDecoder() const
{
    return d->jsonDecoder;
}

const std::shared_ptr<OrvJSONEncoder> &OrvNetworkConfiguration::jsonEncoder() const
{
    return d->jsonEncoder;
}

const OrvNetworkConfiguration::HeadersProvider &OrvNetworkConfiguration::commonHeadersProvider() const
{
    return d->commonHeadersProvider;
}

const OrvNetworkConfiguration::ParametersProvider &OrvNetworkConfiguration::commonParametersProvider() const
{
    return d->commonParametersProvider;
}

const std::optional<OrvNetworkConfiguration::ProtocolClasses> &OrvNetworkConfiguration::protocolClasses() const
{
    return d->protocolClasses;
}

const OrvNetworkConfiguration::SessionConfigurationFactory &OrvNetworkConfiguration::sessionConfigurationFactory() const
{
    return d->sessionConfigurationFactory;
}

OrvNetworkConfiguration::Builder::Builder()
    : d(std::make_shared<Data>())
{
}

OrvNetworkConfiguration::Data &OrvNetworkConfiguration::Builder::mutableData()
{
    // Copies of a builder share their data until one of them changes.
    if (d.use_count() > 1)
        d = std::make_shared<Data>(*d);
    return *d;
}

OrvNetworkConfiguration::Builder OrvNetworkConfiguration::Builder::setDomainManager(OrvDomainManager *domainManager)
{
    mutableData().domainManager = domainManager;
    return *this;
}

OrvNetworkConfiguration::Builder OrvNetworkConfiguration::Builder::addRequestInterceptor(
    std::shared_ptr<OrvRequestInterceptor> interceptor)
{
    mutableData().requestInterceptors.append(std::move(interceptor));
    return *this;
}

OrvNetworkConfiguration::Builder OrvNetworkConfiguration::Builder::addResponseInterceptor(
    std::shared_ptr<OrvResponseInterceptor> interceptor)
{
    mutableData().responseInterceptors.append(std::move(interceptor));
    return *this;
}

OrvNetworkConfiguration::Builder OrvNetworkConfiguration::Builder::setTimeoutInterval(double seconds)
{
    mutableData().defaultTimeoutInterval = seconds;
    return *this;
}

OrvNetworkConfiguration::Builder OrvNetworkConfiguration::Builder::setJSONDecoder(std::shared_ptr<OrvJSONDecoder> decoder)
{
    mutableData().jsonDecoder = std::move(decoder);
    return *this;
}

OrvNetworkConfiguration::Builder OrvNetworkConfiguration::Builder::setJSONEncoder(std::shared_ptr<OrvJSONEncoder> encoder)
{
    mutableData().jsonEncoder = std::move(encoder);
    return *this;
}

OrvNetworkConfiguration::Builder OrvNetworkConfiguration::Builder::setCommonHeaders(const QHash<QString, QString> &headers)
{
    const OrvHTTPHeaders list = OrvHTTPHeaders::fromDictionary(headers);
    mutableData().commonHeadersProvider = [list](const std::optional<OrvDomainKey> &) { return list; };
    return *this;
}

OrvNetworkConfiguration::Builder OrvNetworkConfiguration::Builder::setCommonHeadersProvider(HeadersProvider provider)
{
    mutableData().commonHeadersProvider = std::move(provider);
    return *this;
}

OrvNetworkConfiguration::Builder OrvNetworkConfiguration::Builder::setCommonParameters(const OrvJSONValue &parameters)
{
    mutableData().commonParametersProvider = [parameters]() -> std::optional<OrvJSONValue> { return parameters; };
    return *this;
}

OrvNetworkConfiguration::Builder OrvNetworkConfiguration::Builder::setCommonParametersProvider(ParametersProvider provider)
{
    mutableData().commonParametersProvider = std::move(provider);
    return *this;
}

OrvNetworkConfiguration::Builder OrvNetworkConfiguration::Builder::setSessionConfigurationFactory(
    SessionConfigurationFactory factory)
{
    mutableData().sessionConfigurationFactory = std::move(factory);
    return *this;
}

OrvNetworkConfiguration::Builder OrvNetworkConfiguration::Builder::setProtocolClasses(const ProtocolClasses &protocolClasses)
{
    mutableData().protocolClasses = protocolClasses;
    return *this;
}

OrvNetworkConfiguration OrvNetworkConfiguration::Builder::build() const
{
    return OrvNetworkConfiguration(std::make_shared<const Data>(*d));
}
