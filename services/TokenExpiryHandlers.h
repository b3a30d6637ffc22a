#pragma once

#include <QCoroTask>

#include <memory>

class UsageAnalyticsService;

// What happens when the service reports an expired token. The network set-up installs them; they
// reach the sign-in manager through SessionAuthority::current() each time they run.
namespace TokenExpiryHandlers {

// The shared refresh manager's handler: the sign-in manager's token refresh. Throws
// OrvTokenRefreshError NoRefreshHandlerSet when no sign-in manager is registered, and the refresh's
// own error when it fails.
QCoro::Task<void> refreshSession();

// Business code 410000: waits for the one refresh shared by every request that met the code, so
// that the request can be sent again with the new token; rethrows what made the refresh fail.
QCoro::Task<void> accessTokenExpired();

// Business code 400000: signs the user out, with the localised
// "fission_session_expired_sign_in_again" as the message, and records the logout event when there
// is an analytics service. Never throws.
QCoro::Task<void> refreshTokenExpired(std::shared_ptr<UsageAnalyticsService> analyticsService);

} // namespace TokenExpiryHandlers
