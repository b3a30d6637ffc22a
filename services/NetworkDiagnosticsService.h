#pragma once

#include "async/CancellationToken.h"
#include "core/RodaLogger.h"
#include "platform/NetworkPath.h"
#include "services/NetworkDiagnosticsResult.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ConnectivityMonitor;
class NetworkPathMonitor;
class NetworkSelector;

// Collects a one-shot snapshot of the network as the application sees it, for a support
// engineer reading a feedback report: the route in use, the path status and interface, an HTTP
// probe of the recognition service, the resolution of its host name, ping and traceroute to it.
// Every step turns its own problems into data; the report itself never fails. Nothing is kept
// between runs.
//
// Collections run on the thread that owns the service. They share what they need with it, so
// the service may be destroyed while one runs: that ends the run where it stands (a running tool
// is killed, the probe aborted) and its caller gets CancelledError at once, not a report later.
class NetworkDiagnosticsService final
{
public:
    // Where the system's tools are; an empty path means the tool is not installed.
    struct Tools
    {
        QString ping;
        QString traceroute;

        // Looked up in the system's program folders only, never through $PATH.
        static Tools installed();
    };

    // How long each step may take.
    struct Bounds
    {
        std::chrono::milliseconds interfaceWait{1000}; // for the path monitor's first path
        std::chrono::milliseconds probe{3000};         // the HTTP probe, transfer included
        std::chrono::milliseconds resolution{5000};
        std::chrono::milliseconds ping{4000};
        std::chrono::milliseconds traceroute{10000};

        // The program's: 1, 3, 5, 4 and 10 s.
        static Bounds standard();
    };

    using PathMonitorFactory = std::function<std::unique_ptr<NetworkPathMonitor>()>;
    // A monotonic clock, read for the durations the report gives.
    using Clock = std::function<std::chrono::milliseconds()>;
    static std::chrono::milliseconds steadyNow();

    struct ProbeOutcome
    {
        bool success = false;
        std::optional<int> latencyMs; // absent when no answer came
    };

    struct Resolution
    {
        std::optional<QStringList> addresses; // IPv4, in the resolver's order; absent when none
        std::optional<QString> error;         // the resolver's message, or "timeout"
        int elapsedMs = 0;
    };

    struct PingOutcome
    {
        std::optional<int> latencyMs;
        std::optional<QString> error;
    };

    // What a running collection shares with the service.
    struct Context;

    // The selector and the monitor must outlive the service.
    NetworkDiagnosticsService(RodaLogger logger, std::function<QUrl()> baseURLProvider, std::function<QString()> channelProvider,
                              const NetworkSelector &networkSelector, const ConnectivityMonitor &connectivityMonitor,
                              PathMonitorFactory pathMonitorFactory, Tools tools = Tools::installed(), Clock clock = &steadyNow,
                              Bounds bounds = Bounds::standard());
    // Ends every collection and step still running.
    ~NetworkDiagnosticsService();
    NetworkDiagnosticsService(const NetworkDiagnosticsService &) = delete;
    NetworkDiagnosticsService &operator=(const NetworkDiagnosticsService &) = delete;

    // The report, every key beginning with "diag_". The steps run one after another, each with
    // its own bound (Bounds); runs are independent. Fails only when ended before the
    // report is ready: by the service's destruction or by `token` (CancelledError, or TimeoutError
    // when a time-out cancelled `token`).
    QCoro::Task<QMap<QString, QString>> collectDiagnostics(async::CancellationToken token = {}) const;

    // The steps, each ended like a collection when the service goes.
    QCoro::Task<QString> detectInterfaceType() const;
    QCoro::Task<ProbeOutcome> probeASRServer() const;
    QCoro::Task<Resolution> resolveDNS(QString host) const;
    QCoro::Task<PingOutcome> measurePing(QString host) const;
    // The hops; a traceroute that could not run or gave nothing is logged and gives none.
    QCoro::Task<QList<TracerouteHop>> executeTraceroute(QString host) const;

    // "wifi", "wired", "cellular", "loopback" or "other" by the first type the path uses, then
    // "vpn" when a tunnel interface is available; "unknown" for a path with no interface.
    static QString interfaceType(const NetworkPath &path);

private:
    std::shared_ptr<const Context> m_context;
    async::CancellationSource m_lifetime; // cancelled by the destructor
};
