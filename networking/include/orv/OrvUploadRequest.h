#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvNetworkRequest.h"
#include "orv/OrvUploadData.h"

#include <QList>
#include <QMap>

#include <concepts>

// A request sent as a multipart form: the form fields first (in ascending name order), then the
// parts in list order. Defaults differ from other requests: no parameters, the URL-encoded form
// encoder, a 300 s time-out.
class ORV_EXPORT OrvUploadRequest : public OrvNetworkRequest
{
public:
    virtual QList<OrvUploadData> uploadData() const = 0;
    virtual std::optional<QMap<QString, QString>> formFields() const = 0;

    std::optional<OrvJSONValue> requestParameters() const override { return std::nullopt; }
    OrvParameterEncoder requestEncoder() const override { return OrvParameterEncoder::urlEncodedForm(); }
    std::optional<double> timeoutInterval() const override { return 300.0; }
    bool requiresCommonHeaders() const override { return true; }
};

template<typename R>
concept OrvUploadRequestType = std::derived_from<R, OrvUploadRequest> && std::copy_constructible<R>;
