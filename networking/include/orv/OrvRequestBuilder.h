#pragma once

#include "orv/OrvBasicRequest.h"
#include "orv/OrvExport.h"

#include <QHash>

#include <memory>

// Assembles an OrvBasicRequest step by step; every setter returns the builder for chaining.
// build() leaves the builder unchanged. Not synchronised: fill and build it on one thread.
class ORV_EXPORT OrvRequestBuilder
{
public:
    OrvRequestBuilder();
    ~OrvRequestBuilder();
    OrvRequestBuilder(OrvRequestBuilder &&) noexcept;
    OrvRequestBuilder &operator=(OrvRequestBuilder &&) noexcept;

    static OrvRequestBuilder get(const OrvDomainKey &domainKey, const QString &path);
    static OrvRequestBuilder post(const OrvDomainKey &domainKey, const QString &path);
    static OrvRequestBuilder put(const OrvDomainKey &domainKey, const QString &path);
    static OrvRequestBuilder deleteRequest(const OrvDomainKey &domainKey, const QString &path);
    // A POST whose parameters are written as JSON by a new default encoder.
    static OrvRequestBuilder postJSON(const OrvDomainKey &domainKey, const QString &path, const OrvJSONValue &parameters);
    // A GET whose parameters go into the query string.
    static OrvRequestBuilder getWithQuery(const OrvDomainKey &domainKey, const QString &path, const OrvJSONValue &parameters);

    OrvRequestBuilder &setDomainKey(const OrvDomainKey &domainKey);
    OrvRequestBuilder &setPath(const QString &path);
    OrvRequestBuilder &setMethod(const OrvHTTPMethod &method);
    OrvRequestBuilder &setHeaders(const QHash<QString, QString> &headers);
    OrvRequestBuilder &setHeaders(const OrvHTTPHeaders &headers);
    OrvRequestBuilder &setRequestParameters(const std::optional<OrvJSONValue> &parameters);
    // A JSON parameter encoder also gives the builder its JSON encoder, unless it has one.
    OrvRequestBuilder &setRequestEncoder(const OrvParameterEncoder &encoder);
    OrvRequestBuilder &setTimeoutInterval(double seconds);
    OrvRequestBuilder &setRequiresCommonHeaders(bool requiresCommonHeaders);
    OrvRequestBuilder &setRetryConfiguration(const OrvRetryConfiguration &configuration);
    OrvRequestBuilder &setJSONDecoder(std::shared_ptr<OrvJSONDecoder> decoder);
    OrvRequestBuilder &setJSONEncoder(std::shared_ptr<OrvJSONEncoder> encoder);

    OrvBasicRequest build() const;

private:
    struct ORV_NO_EXPORT Private;
    std::unique_ptr<Private> d;
};
