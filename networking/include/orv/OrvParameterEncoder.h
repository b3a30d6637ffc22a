#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvHTTPMethod.h"
#include "orv/OrvJSONEncoder.h"
#include "orv/OrvJSONValue.h"
#include "orv/OrvURLRequest.h"

#include <memory>

// How parameters are written into a request.
//  - URL-encoded form: for GET, HEAD and DELETE into the query string, for other methods into an
//    "application/x-www-form-urlencoded" body. Members are written in ascending name order;
//    nested objects as name[member], arrays as name[], true and false as 1 and 0. Only an object
//    can be written; anything else fails with OrvJSONCodingError (InvalidValue).
//  - JSON: the parameters become the body, written by the wrapped JSON encoder, with the
//    content type "application/json" unless the request has one.
class ORV_EXPORT OrvParameterEncoder
{
public:
    enum class Kind {
        URLEncodedForm,
        JSON,
    };

    // The one shared URL-encoded form encoder.
    static OrvParameterEncoder urlEncodedForm();
    // A JSON parameter encoder around `encoder`, or around a new default encoder when none is given.
    static OrvParameterEncoder json(std::shared_ptr<OrvJSONEncoder> encoder = {});

    Kind kind() const { return m_kind; }
    bool isJSON() const { return m_kind == Kind::JSON; }
    // The JSON encoder a JSON parameter encoder wraps; null for the form encoder.
    const std::shared_ptr<OrvJSONEncoder> &jsonEncoder() const { return m_jsonEncoder; }

    // Writes `parameters` into `request`; throws OrvJSONCodingError when they cannot be written.
    void encode(OrvURLRequest &request, const OrvJSONValue &parameters) const;

    friend bool operator==(const OrvParameterEncoder &, const OrvParameterEncoder &) = default;

private:
    OrvParameterEncoder(Kind kind, std::shared_ptr<OrvJSONEncoder> jsonEncoder);

    Kind m_kind;
    std::shared_ptr<OrvJSONEncoder> m_jsonEncoder;
};
