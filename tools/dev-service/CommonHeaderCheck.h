#pragma once

#include "tools/dev-service/DevRequest.h"
#include "tools/dev-service/DevResponse.h"
#include "tools/dev-service/DevService.h"

#include <QString>

#include <functional>
#include <optional>

namespace devservice {

// Who may call a route guarded by the common-header check.
enum class Access {
    Signed,   // any caller whose common headers and signature are right
    SignedIn, // the same, with a valid bearer access token
};

using GuardedHandler = std::function<DevResponse(const DevRequest &request, const QString &userID)>;

// How far "X-Auth-TimeStamp" may lie from the service's clock, either way.
inline constexpr qint64 signatureWindowSeconds = 300;

// The service's check of the common headers that the application sends with every REST call:
// the fixed client headers, a lower-case UUID "X-Request-ID", and "X-Auth-Sign", the lower-case
// hexadecimal MD5 of "<app id>&<X-Auth-TimeStamp>&<app secret>", over a time stamp inside the
// window. The refusal names the first header that is missing or wrong; the client library's
// marker headers must not arrive at all. Nothing when the request passes.
std::optional<DevResponse> checkCommonHeaders(const DevRequest &request, const DevServiceState &state);

// A handler behind the check: refused requests get HTTP 401 with an envelope naming the fault.
// For SignedIn routes, the bearer token must be one the service issued: an expired one gets
// business code 410000, a missing or unknown one HTTP 401. The handler receives the user id
// (empty for Signed routes).
DevHandler guarded(DevService &service, Access access, GuardedHandler handler);

} // namespace devservice
