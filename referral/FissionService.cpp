#include "referral/FissionService.h"

#include "services/AppDomainKey.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"

QCoro::Task<FissionStatus> FissionService::fetchStatus(QString authorization) const
{
    OrvHTTPHeaders headers;
    headers.update(QStringLiteral("Authorization"), authorization);
    HTTPAPIRequest request(AppDomainKey::asrApiKey, statusPath, OrvHTTPMethod::get(), QJsonObject(), std::nullopt,
                           std::move(headers));
    co_return co_await AppNetworkService::sendRequest<FissionStatus>(std::move(request));
}
