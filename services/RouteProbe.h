#pragma once

#include "async/CancellationToken.h"
#include "services/NetworkMode.h"
#include "services/NetworkSelector.h"

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <limits>
#include <optional>

// One probe of one route.
struct BasicProbe
{
    bool success = false;
    // Seconds. A failed probe that got no answer has +infinity; an HTTP probe answered with a
    // status outside 200-299 keeps the measured time.
    double latency = std::numeric_limits<double>::infinity();
};

// Both probes of one route. The WebSocket fields are absent together when that probe was not
// attempted (nobody signed in, or no usable URL).
struct ProbeResult
{
    NetworkMode mode = NetworkMode::proxy;
    bool httpSuccess = false;
    double httpLatency = std::numeric_limits<double>::infinity();
    std::optional<bool> wssSuccess;
    std::optional<double> wssLatency;
};

// The small requests by which the route selector judges a route: a GET of the service's version
// endpoint and a ping over the recogniser's WebSocket, each on a manager or socket pinned to the
// mode under test (whatever the current mode is) and bounded by `timeout`. Probes never report
// their failures to the selector, so a selection cannot start another. None throws, except
// CancelledError when `token` is cancelled.
namespace RouteProbe {

QCoro::Task<ProbeResult> probe(NetworkMode mode, NetworkSelector::Configuration configuration, std::chrono::milliseconds timeout,
                               async::CancellationToken token = {});
QCoro::Task<BasicProbe> probeHTTP(NetworkMode mode, NetworkSelector::Configuration configuration,
                                  std::chrono::milliseconds timeout, async::CancellationToken token = {});
QCoro::Task<std::optional<BasicProbe>> probeWebSocket(NetworkMode mode, NetworkSelector::Configuration configuration,
                                                      std::chrono::milliseconds timeout, async::CancellationToken token = {});

// <base>/app/version?platform=macos&channel=<channel>, the version endpoint that the route
// probes and the diagnostics report ask; nothing when no absolute URL can be made.
std::optional<QUrl> versionURL(const QUrl &baseURL, const QString &channel);

// GET versionURL() with the client headers and
// "Accept: application/json", marked so that the HTTP logging leaves it alone; nothing when no
// URL can be made.
std::optional<QNetworkRequest> httpRequest(const QUrl &baseURL, const QString &channel, std::chrono::milliseconds timeout);
// ws(s)://<host>/agent-asr/ws-std?lang=zh&session_id=<new lower-case UUID> with the client
// headers and the authorization; nothing when no URL can be made.
std::optional<QNetworkRequest> webSocketRequest(const QUrl &baseURL, const QString &authorization);

} // namespace RouteProbe
