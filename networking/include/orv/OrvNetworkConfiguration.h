#pragma once

#include "orv/OrvDomainKey.h"
#include "orv/OrvExport.h"
#include "orv/OrvHTTPHeaders.h"
#include "orv/OrvJSONDecoder.h"
#include "orv/OrvJSONEncoder.h"
#include "orv/OrvJSONValue.h"
#include "orv/OrvRequestInterceptor.h"
#include "orv/OrvResponseInterceptor.h"
#include "orv/OrvSessionConfiguration.h"
#include "orv/OrvURLProtocol.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class OrvDomainManager;

// The one value with which the network manager is configured. Interceptors, coders and the
// domain manager are shared by reference; the providers are called on the manager's thread for
// every request built (the common headers again before every attempt).
class ORV_EXPORT OrvNetworkConfiguration
{
public:
    using RequestInterceptors = QList<std::shared_ptr<OrvRequestInterceptor>>;
    using ResponseInterceptors = QList<std::shared_ptr<OrvResponseInterceptor>>;
    using HeadersProvider = std::function<OrvHTTPHeaders(const std::optional<OrvDomainKey> &)>;
    using ParametersProvider = std::function<std::optional<OrvJSONValue>()>;
    using SessionConfigurationFactory = std::function<OrvSessionConfiguration()>;
    using ProtocolClasses = QList<std::shared_ptr<OrvURLProtocol>>;

    class Builder;

    OrvNetworkConfiguration(OrvDomainManager *domainManager, RequestInterceptors requestInterceptors,
                            ResponseInterceptors responseInterceptors, double defaultTimeoutInterval,
                            std::shared_ptr<OrvJSONDecoder> jsonDecoder, std::shared_ptr<OrvJSONEncoder> jsonEncoder,
                            HeadersProvider commonHeadersProvider, ParametersProvider commonParametersProvider,
                            std::optional<ProtocolClasses> protocolClasses,
                            SessionConfigurationFactory sessionConfigurationFactory);

    // The shared domain manager, no interceptors, 60 s, new default coders, no providers.
    static OrvNetworkConfiguration empty();
    // A builder from empty(), changed by `fill`, then built.
    static OrvNetworkConfiguration build(const std::function<void(Builder &)> &fill);

    OrvDomainManager *domainManager() const;
    const RequestInterceptors &requestInterceptors() const;
    const ResponseInterceptors &responseInterceptors() const;
    double defaultTimeoutInterval() const;
    const std::shared_ptr<OrvJSONDecoder> &jsonDecoder() const;
    const std::shared_ptr<OrvJSONEncoder> &jsonEncoder() const;
    const HeadersProvider &commonHeadersProvider() const;
    const ParametersProvider &commonParametersProvider() const;
    const std::optional<ProtocolClasses> &protocolClasses() const;
    const SessionConfigurationFactory &sessionConfigurationFactory() const;

    struct ORV_NO_EXPORT Data;

private:
    explicit OrvNetworkConfiguration(std::shared_ptr<const Data> data);

    std::shared_ptr<const Data> d;
};

// Assembles a configuration. Every operation changes this builder and returns a copy of it, so
// both `builder.addRequestInterceptor(a); builder.addRequestInterceptor(b);` and chaining on
// the copies work. build() leaves the builder unchanged.
class ORV_EXPORT OrvNetworkConfiguration::Builder
{
public:
    Builder();

    Builder setDomainManager(OrvDomainManager *domainManager);
    Builder addRequestInterceptor(std::shared_ptr<OrvRequestInterceptor> interceptor);
    Builder addResponseInterceptor(std::shared_ptr<OrvResponseInterceptor> interceptor);
    Builder setTimeoutInterval(double seconds);
    Builder setJSONDecoder(std::shared_ptr<OrvJSONDecoder> decoder);
    Builder setJSONEncoder(std::shared_ptr<OrvJSONEncoder> encoder);
    // The same headers for every domain key.
    Builder setCommonHeaders(const QHash<QString, QString> &headers);
    Builder setCommonHeadersProvider(HeadersProvider provider);
    Builder setCommonParameters(const OrvJSONValue &parameters);
    Builder setCommonParametersProvider(ParametersProvider provider);
    Builder setSessionConfigurationFactory(SessionConfigurationFactory factory);
    Builder setProtocolClasses(const ProtocolClasses &protocolClasses);

    OrvNetworkConfiguration build() const;

private:
    Data &mutableData();

    std::shared_ptr<Data> d;
};
