#include "services/TokenExpiryHandlers.h"

#include "services/PrintLine.h"
#include "services/SessionAuthority.h"

#include "core/Localization.h"
#include "core/LogoutEventTracking.h"
#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"

#include "orv/OrvTokenRefreshError.h"
#include "orv/OrvTokenRefreshManager.h"

namespace TokenExpiryHandlers {

QCoro::Task<void> refreshSession()
{
    const std::shared_ptr<SessionAuthority> authority = SessionAuthority::current();
    if (!authority)
        throw OrvTokenRefreshError::noRefreshHandlerSet();
    co_await authority->refreshSession();
}

QCoro::Task<void> accessTokenExpired()
{
    // Awaited in a statement of its own: GCC 12 loses the continuation of a co_await inside a
    // condition. A failed refresh throws; the result is true otherwise.
    const bool refreshed = co_await OrvTokenRefreshManager::shared().handleTokenExpired();
    Q_UNUSED(refreshed);
}

QCoro::Task<void> refreshTokenExpired(std::shared_ptr<UsageAnalyticsService> analyticsService)
{
    printLine(QStringLiteral("🔐 [AppNetworkConfig] Refresh Token 过期，进入登录页"));
    const QString message = localizedString(QStringLiteral("fission_session_expired_sign_in_again"));
    const std::shared_ptr<SessionAuthority> authority = SessionAuthority::current();
    if (authority)
        authority->signOut(message, std::source_location::current());
    if (analyticsService) {
        analyticsService->track(UsageAnalyticsEvent::logoutEventTracking(
            LogoutEventTracking::networkRefreshTokenExpired(400000, message, authority != nullptr)));
    }
    co_return;
}

} // namespace TokenExpiryHandlers
