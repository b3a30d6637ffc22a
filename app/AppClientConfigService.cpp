#include "app/AppClientConfigService.h"

#include "services/AppDomainKey.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"

#include "orv/OrvRetryConfiguration.h"

namespace {

// No retries: the start-up waits for this answer, and a retry after a failure would stretch that
// wait well past the request's time limit.
OrvRetryConfiguration noRetries()
{
    return OrvRetryConfiguration(0, OrvRetryDelayStrategy::fixed(0), OrvRetryCondition::defaultCondition());
}

} // namespace

AppClientConfigService::AppClientConfigService(std::chrono::milliseconds requestTimeout)
    : m_logger(QStringLiteral("client-config"))
    , m_requestTimeout(requestTimeout)
{
}

QCoro::Task<StartupCampaignClientConfigPayload> AppClientConfigService::fetchStartupCampaignConfig() const
{
    const double timeoutSeconds = std::chrono::duration<double>(m_requestTimeout).count();
    HTTPAPIRequest request(AppDomainKey::asrApiKey, path, OrvHTTPMethod::get(), QJsonObject(),
                           AppJSONDecoderStrategy::useDefaultKeys, std::nullopt, timeoutSeconds, noRetries());
    co_return co_await AppNetworkService::sendRequest<StartupCampaignClientConfigPayload>(std::move(request));
}
