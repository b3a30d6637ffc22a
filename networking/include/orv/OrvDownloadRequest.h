#pragma once

#include "orv/OrvDownloadDestination.h"
#include "orv/OrvExport.h"
#include "orv/OrvNetworkRequest.h"

#include <concepts>

// A request whose body goes to a file. Defaults differ from other requests: parameters are
// always written as a URL-encoded form, the time-out is 600 s, there are no parameters.
class ORV_EXPORT OrvDownloadRequest : public OrvNetworkRequest
{
public:
    virtual OrvDownloadDestination destination() const = 0;

    OrvParameterEncoder requestEncoder() const override { return OrvParameterEncoder::urlEncodedForm(); }
    std::optional<double> timeoutInterval() const override { return 600.0; }
    std::optional<OrvJSONValue> requestParameters() const override { return std::nullopt; }
    bool requiresCommonHeaders() const override { return true; }
};

template<typename R>
concept OrvDownloadRequestType = std::derived_from<R, OrvDownloadRequest> && std::copy_constructible<R>;
