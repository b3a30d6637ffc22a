#pragma once

#include "orv/OrvDomainKey.h"
#include "orv/OrvExport.h"
#include "orv/OrvHTTPHeaders.h"
#include "orv/OrvRequestInterceptor.h"

#include <functional>
#include <memory>
#include <optional>

// Adds the common headers of a request's domain key just before it is sent. Reads and removes
// the manager's two marker headers ("X-Orv-Requires-Common-Headers", "X-Orv-Domain-Key"), asks
// the provider for the key's headers and merges them under the request's own, which win. Never
// asks for a retry.
class ORV_EXPORT OrvAuthInterceptor : public OrvRequestInterceptor
{
public:
    using HeadersProvider = std::function<OrvHTTPHeaders(const std::optional<OrvDomainKey> &)>;

    OrvAuthInterceptor();
    ~OrvAuthInterceptor() override;

    // Set by the manager when it is configured; may be read and replaced at any time.
    HeadersProvider commonHeadersProvider() const;
    void setCommonHeadersProvider(HeadersProvider provider);

    void adapt(OrvURLRequest request, AdaptCompletion completion) override;
    void retry(const OrvClientRequest &request, std::exception_ptr error, RetryCompletion completion) override;

private:
    struct ORV_NO_EXPORT Private;
    std::unique_ptr<Private> d;
};
