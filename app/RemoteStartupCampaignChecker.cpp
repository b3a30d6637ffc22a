#include "app/RemoteStartupCampaignChecker.h"

#include "app/AppClientConfigService.h"

#include "async/Error.h"

#include <exception>

RemoteStartupCampaignChecker::RemoteStartupCampaignChecker(std::shared_ptr<AppClientConfigService> service)
    : m_service(std::move(service))
{
}

QCoro::Task<bool> RemoteStartupCampaignChecker::shouldInterruptSilentLaunch()
{
    // The checker may go while the request runs; the service is kept by this copy.
    const std::shared_ptr<AppClientConfigService> service = m_service;
    std::exception_ptr failure;
    try {
        const StartupCampaignClientConfigPayload payload = co_await service->fetchStartupCampaignConfig();
        const bool force = payload.forcesHome();
        service->logger().info(QStringLiteral("client-config marketing_campaign force_show_home=")
                               + (force ? QStringLiteral("true") : QStringLiteral("false")));
        co_return force;
    } catch (...) {
        failure = std::current_exception();
    }
    service->logger().info(QStringLiteral("client-config fetch failed: ") + async::describeError(failure));
    co_return false;
}
