#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvRequestInterceptor.h"
#include "orv/OrvRetryConfiguration.h"

#include <functional>
#include <memory>
#include <optional>

// Decides the HTTP client's retries of failed requests from the request's own retry
// configuration (looked up through the provider, which the manager sets) or the default one.
// Adapting leaves the request unchanged.
class ORV_EXPORT OrvRetryInterceptor : public OrvRequestInterceptor
{
public:
    using ConfigurationProvider = std::function<std::optional<OrvRetryConfiguration>(const OrvClientRequest &)>;

    explicit OrvRetryInterceptor(OrvRetryConfiguration defaultRetryConfiguration = OrvRetryConfiguration::defaultConfiguration());
    ~OrvRetryInterceptor() override;

    const OrvRetryConfiguration &defaultRetryConfiguration() const;
    ConfigurationProvider retryConfigurationProvider() const;
    void setRetryConfigurationProvider(ConfigurationProvider provider);

    void adapt(OrvURLRequest request, AdaptCompletion completion) override;
    void retry(const OrvClientRequest &request, std::exception_ptr error, RetryCompletion completion) override;

private:
    struct ORV_NO_EXPORT Private;
    std::unique_ptr<Private> d;
};
