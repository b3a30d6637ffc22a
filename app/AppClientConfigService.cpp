#include "app/AppClientConfigService.h"

#include "services/AppDomainKey.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"

#include "orv/OrvRetryConfiguration.h"

namespace {

constexpr double requestTimeoutSeconds = 1.0;

// No retries: the start-up waits for this answer, and a retry after a failure would stretch that
// wait well past the request's time limit.
OrvRetryConfiguration noRetries()
{
    return OrvRetryConfiguration(0, OrvRetryDelayStrategy::fixed(0), OrvRetryCondition::defaultCondition());
}

} // namespace

AppClientConfigService::AppClientConfigService()
    : m_logger(QStringLiteral("client-config"))
{
}

QCoro::Task<StartupCampaignClientConfigPayload> AppClientConfigService::fetchStartupCampaignConfig()
{
    HTTPAPIRequest request(AppDomainKey::asrApiKey, path, OrvHTTPMethod::get(), QJsonObject(),
                           AppJSONDecoderStrategy::useDefaultKeys, std::nullopt, requestTimeoutSeconds, noRetries());
    co_return co_await AppNetworkService::sendRequest<StartupCampaignClientConfigPayload>(std::move(request));
}
