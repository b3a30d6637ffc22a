#pragma once

#include "orv/OrvDomainKey.h"
#include "orv/OrvExport.h"
#include "orv/OrvHTTPHeaders.h"
#include "orv/OrvHTTPMethod.h"
#include "orv/OrvJSONDecoder.h"
#include "orv/OrvJSONEncoder.h"
#include "orv/OrvJSONValue.h"
#include "orv/OrvParameterEncoder.h"
#include "orv/OrvRequestConfig.h"
#include "orv/OrvRetryConfiguration.h"

#include <QByteArray>
#include <QString>

#include <concepts>
#include <memory>
#include <optional>

// The description of one call: which base-URL group it goes to, the path, the method, headers,
// parameters and their encoder, an optional pre-encoded body, the time-out, whether the common
// headers apply, the retry policy and the JSON coders. The manager reads a request only through
// these properties, afresh every time it builds the request (also for a repetition), and keeps
// its own copy of the object while a call runs. Subclasses override what differs from the
// defaults; domainKey() and path() are required.
class ORV_EXPORT OrvNetworkRequest
{
public:
    virtual ~OrvNetworkRequest();

    virtual OrvDomainKey domainKey() const = 0;
    virtual QString path() const = 0;
    virtual OrvHTTPMethod method() const;                          // GET
    virtual std::optional<OrvHTTPHeaders> headers() const;         // none
    virtual std::optional<OrvJSONValue> requestParameters() const; // none
    virtual OrvParameterEncoder requestEncoder() const;            // chosen from method()
    // Sent as the body unchanged; no parameters (neither the request's nor the common ones)
    // are encoded then.
    virtual std::optional<QByteArray> rawBody() const;                       // none
    virtual std::optional<double> timeoutInterval() const;                   // the configuration's
    virtual bool requiresCommonHeaders() const;                              // true
    virtual std::optional<OrvRetryConfiguration> retryConfiguration() const; // the interceptor's default
    virtual std::shared_ptr<OrvJSONDecoder> jsonDecoder() const;             // null: the configuration's
    virtual std::shared_ptr<OrvJSONEncoder> jsonEncoder() const;             // null: the configuration's

    // URL-encoded form for GET and DELETE, a new JSON parameter encoder around a new default JSON
    // encoder for every other method.
    static OrvParameterEncoder defaultEncoder(const OrvHTTPMethod &method);
};

// A request whose properties all come from one stored OrvRequestConfig, read anew on every
// access. rawBody() keeps the default (none).
class ORV_EXPORT OrvRequest : public OrvNetworkRequest
{
public:
    virtual OrvRequestConfig config() const = 0;

    OrvDomainKey domainKey() const override { return config().domainKey(); }
    QString path() const override { return config().path(); }
    OrvHTTPMethod method() const override { return config().method(); }
    std::optional<OrvHTTPHeaders> headers() const override { return config().headers(); }
    std::optional<OrvJSONValue> requestParameters() const override { return config().requestParameters(); }
    OrvParameterEncoder requestEncoder() const override { return config().requestEncoder(); }
    std::optional<double> timeoutInterval() const override { return config().timeoutInterval(); }
    bool requiresCommonHeaders() const override { return config().requiresCommonHeaders(); }
    std::optional<OrvRetryConfiguration> retryConfiguration() const override { return config().retryConfiguration(); }
    std::shared_ptr<OrvJSONDecoder> jsonDecoder() const override { return config().jsonDecoder(); }
    std::shared_ptr<OrvJSONEncoder> jsonEncoder() const override { return config().jsonEncoder(); }
};

// A request type the manager can take by value (it keeps a copy for the call's duration).
template<typename R>
concept OrvNetworkRequestType = std::derived_from<R, OrvNetworkRequest> && std::copy_constructible<R>;
