#pragma once

#include "orv/OrvDomainKey.h"
#include "orv/OrvHTTPHeaders.h"
#include "services/NetworkSessionFactory.h"

#include <QString>

#include <memory>
#include <optional>

struct AppConfiguration;
class UsageAnalyticsService;

// Configures the networking library for the application, once at start-up, before any REST call:
// the base URLs of every environment and the one selected, the token handlers, the common
// headers, a time-out of 30 s, the default retry policy, and the response interceptors (failure
// tracking, then the business codes: 410000 refreshes the token and sends the call once more,
// 400000 signs the user out).
class AppNetworkConfig
{
public:
    static constexpr const char *appID = "991516";
    static constexpr double defaultTimeoutInterval = 30.0;
    static constexpr qsizetype maxTrackedHeaderLength = 2048;

    // Runs on the main thread. `analyticsService` (may be null) receives the failure events and
    // the forced sign-outs. `sessions` makes the access manager of the library's session, now:
    // the REST calls take the route chosen at this moment and go through the HTTP logging. By
    // default it follows the program's one route selector. Calling it again replaces
    // everything, the session with its route included.
    static void setupNetwork(std::shared_ptr<UsageAnalyticsService> analyticsService, const AppConfiguration &configuration,
                             const NetworkSessionFactory &sessions = NetworkSessionFactory::followingSharedSelector());

    // The headers every REST call carries, in this order: "User-Agent", "Accept", "content-type",
    // "X-Request-ID" (a new lower-case UUID), "X-Auth-Appid", "X-Auth-TimeStamp" (Unix seconds),
    // "X-Auth-Sign", "X-TM", "X-Version", "Accept-Language", then while known "X-Agent-VovozizAzad"
    // (the analytics id), "X-Agent-UserId" and "Authorization" (SharedCredentialStore). The domain
    // key is not used. Any thread.
    static OrvHTTPHeaders commonHeaders(const std::optional<OrvDomainKey> &domainKey, const QString &appSecret);

    // "X-Auth-Sign": the lower-case hexadecimal MD5 of "<appID>&<timestamp>&<secret>" (UTF-8).
    static QString signature(const QString &appID, const QString &timestamp, const QString &secret);

    // To be called after every successful sign-in: a refresh blocked by three failures may run
    // again. Main thread.
    static void didSignIn();
};
